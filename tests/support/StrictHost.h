// The strict test world: a host that a test makes must end without a protocol violation, a frame (or a
// metrics list) handed out and never freed, or a scripted dialog that was never shown; each one fails the
// test. A test that provokes a violation takes it (Host::TakeViolations) and checks it. With the
// environment variable KIV_INTEGRITY_CHECK=1 each document still open must also pass the integrity check
// (standin/host/IntegrityCheck.h); off by default.
#pragma once

namespace kivtest {

// Installs the check on every host; each test program calls it once in its main.
void InstallStrictHostChecks();

}  // namespace kivtest

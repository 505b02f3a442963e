// The strict test world: a host that a test makes must end without a protocol violation, a frame (or a
// metrics list) handed out and never freed, or a scripted dialog that was never shown; each one fails the
// test. A test that provokes a violation takes it (Host::TakeViolations) and checks it.
#pragma once

namespace kivtest {

// Installs the check on every host; each test program calls it once in its main.
void InstallStrictHostChecks();

}  // namespace kivtest

// The strict test world: a host that a test makes must end without a protocol violation, a frame (or a
// metrics list) handed out and never freed, or a scripted dialog that was never shown. Each one fails the
// test. A test that provokes a violation takes it (Host::TakeViolations) and checks it. Every document still
// open must also pass the integrity check (standin/host/IntegrityCheck.h), and no kept edit may have made a
// definition equal to one its document held before (Host::DefinitionsMadeTwice; a test where the user asked
// for new definitions takes them, Host::TakeDefinitionsMadeTwice); the environment variable
// KIV_INTEGRITY_CHECK=0 turns both checks off for a run.
#pragma once

namespace kivtest {

// Installs the check on every host; each test program calls it once in its main.
void InstallStrictHostChecks();

// A test whose documents are no sound scores on purpose says so, with why: a test of the record layer that
// writes one record kind alone (a detail without its entry's flag, measure 3 without measures 1 and 2), or
// of a reader that must survive a damaged document. Its hosts skip the integrity check until the test ends;
// every other check of the strict world still holds.
void LeavesUnsoundDocuments(const char* why);
// Takes that back for the rest of the test: the hosts that end from now on check their documents again.
void ExpectsSoundDocuments();

}  // namespace kivtest

#include "library/layout/KivPage.h"

uint16_t KivPage::FirstSystem() const {
  return Record().firstSystem;
}

bool KivPage::LoadLastPage(uint16_t limit) {
  for (;;) {
    if (!LoadLastCmper1(limit)) break;
    if (FirstSystem() != kNoSystem) return true;
    KivPage before;
    if (!before.LoadLastPage(Cmper1())) break;
    if (before.Cmper1() + 1 >= Cmper1()) return true;
    limit = static_cast<uint16_t>(Cmper1() - 1);
  }
  SetCmper1(-1);
  Reset(0);
  return false;
}

uint16_t CurrentDocPageCount() {
  KivPage page;
  return page.LoadLastPage(0xFFFF) ? page.Cmper1() : 0;
}

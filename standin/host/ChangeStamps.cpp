#include "standin/host/ChangeStamps.h"

namespace standin {

uint64_t NewChangeStamp() {
  static uint64_t changes = 0;  // one count for every store: a stamp is never given twice
  return ++changes;
}

}  // namespace standin

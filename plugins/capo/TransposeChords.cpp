// The chord symbols of a staff's measure transposed (Transpose::ProcessMeas).
#include "plugins/capo/Transpose.h"

uint16_t Transpose::ProcessMeas(uint16_t, uint16_t, uint16_t, uint16_t) {
  return 1;
}

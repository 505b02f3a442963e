// What Split Groups and Join Groups share: which groups of staff list 0 concern the selected staves.
#pragma once

class KivRegion;
class KivStaffGroup;

// Whether the group's outermost staves that the region's staff list holds both exist and lie within the
// region's slots, and the group is not the one a multi-staff instrument keeps for itself. A staff lookup the
// host refused answers false with its error pending.
bool OmnibusGroupOnSelectedStaves(const KivStaffGroup& group, const KivRegion& region);

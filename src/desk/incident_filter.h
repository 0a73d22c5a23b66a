#pragma once

// What the desk's filter bar asks for; its SQL is made in export/incident_list.h.

#include "export/incident_list.h"

namespace morvex::desk {

using exporting::IncidentFilter;

} // namespace morvex::desk

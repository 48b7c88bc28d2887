#pragma once

// The rows of the settings component's table of component kinds for the key combo boxes and the
// folder and file key combo boxes. Registered once, by the first box that is constructed.

namespace quendrel::controls {

void RegisterKeyComboBoxKinds();

} // namespace quendrel::controls

#pragma once
// Makes the UI framework's components known to scene and prefab files.

namespace apogee {
void RegisterUiFrameworkComponents();
}

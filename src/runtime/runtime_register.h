#pragma once
// Makes the runtime's components known to scene and prefab files.

namespace apogee {
void RegisterRuntimeComponents();
}

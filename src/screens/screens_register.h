#pragma once
// Makes the screens' components (HUD widgets and panels) and the UI manager with its element
// list known to scene and prefab files.

namespace apogee {
void RegisterScreensComponents();
}

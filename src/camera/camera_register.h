#pragma once
// Makes the camera layer's components known to scene and prefab files.

namespace apogee {
void RegisterCameraComponents();
}

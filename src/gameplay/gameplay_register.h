#pragma once
// Makes the gameplay layer's components known to scene and prefab files.

namespace apogee {
void RegisterGameplayComponents();
}

#pragma once
// The install id: 32 random hex digits made at the game's first start and kept in the data folder
// (file `install-id`, beside settings.json), so records of one installation can be counted
// together (unique players, retention) without naming the person or the device: it comes from
// the system's random source, not from any hardware or account id, and clearing the game's data
// (or reinstalling) makes a new one.

#include <string>

namespace apogee {

struct InstallId {
    std::string id;
    bool created = false;  // made now: this is the installation's first start
    bool kept = true;      // false when it could not be written (a full disk): made again next start
};

// Reads the folder's id, or makes and writes a new one when there is none or it is not 32 hex
// digits. Written whole under another name and renamed, so a kill never leaves half an id.
InstallId LoadOrCreateInstallId(const std::string& folder);

}  // namespace apogee

#pragma once
// `apogee_collector serve`: the options, the store, the server and (with --sink) the forwarder,
// until SIGINT or SIGTERM.

namespace apogee {

int CollectorServe(int argc, char** argv);

}  // namespace apogee

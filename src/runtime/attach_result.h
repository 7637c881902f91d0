#pragma once
// AttachResult: what became of a request to register per-frame work with a logic node.
// Failures are reported, not raised (the web build has no exceptions): the node writes an error
// line and returns the result, and the functions returning it are [[nodiscard]] so that a caller
// cannot miss an immediate duplicate.

#include <cstdint>

namespace apogee {

enum class AttachResult : uint8_t {
    Attached,   // registered at once
    Queued,     // the node is processing: the change is applied at the next frame start
    Duplicate,  // the logic already had a leaf; that first registration is left as it was
    Missing,    // no leaf, or a leaf without a (live) logic: nothing registered
};

}  // namespace apogee

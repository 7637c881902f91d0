// Finds a browser or driver binary: the first candidate path that is an executable file.
import fs from "node:fs";
import path from "node:path";

// Each of `names` in every folder of PATH, in order.
export function onPath(...names) {
    const out = [];
    for (const dir of (process.env.PATH || "").split(path.delimiter))
        if (dir) for (const name of names) out.push(path.join(dir, name));
    return out;
}

export function firstExecutable(candidates) {
    for (const c of candidates) {
        try {
            if (c && fs.statSync(c).isFile()) {
                fs.accessSync(c, fs.constants.X_OK);
                return c;
            }
        } catch {
            // not this one
        }
    }
    return null;
}

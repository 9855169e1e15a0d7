// SPDX-License-Identifier: GPL-3.0-or-later
// Writes every hostile file of the table into a folder, for the batch tool's peak test:
//   write_hostile_files <folder>
// and prints one line a file: its name, a tab, the words its refusal must contain (nothing for a
// file that loads).

#include "support/HostileFiles.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_hostile_files <folder>\n");
        return 2;
    }
    bool ok = true;
    for (const HostileFile& file : HostileFiles()) {
        const Bytes bytes = file.make();
        if (bytes.empty() || !WriteFileBytes(std::string(argv[1]) + "/" + file.name, bytes)) {
            std::fprintf(stderr, "could not write %s\n", file.name);
            ok = false;
            continue;
        }
        std::printf("%s\t%s\n", file.name, file.reason ? file.reason : "");
    }
    return ok ? 0 : 1;
}

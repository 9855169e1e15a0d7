// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CpuLevel.h"

#include <cstdlib>
#include <cstring>

namespace {

// Chooses the vector level by probing the processor from widest to narrowest, then letting an
// environment variable lower the result, which is kept for the rest of the process.
// SupportedCpuLevels probes again, past both the cap and the kept value.
CpuLevel ProcessorLevel() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    // The library's checks include the system's saving of the wider registers.
    if (__builtin_cpu_supports("avx512bw")) return CpuLevel::Avx512;
    if (__builtin_cpu_supports("avx2")) return CpuLevel::Avx2;
    if (__builtin_cpu_supports("sse4.1")) return CpuLevel::Sse41;
#endif
    return CpuLevel::Plain;
}

CpuLevel CappedLevel() {
    const CpuLevel best = ProcessorLevel();
    const char* cap = std::getenv("VELDRA_CPU_LEVEL");
    if (!cap) return best;
    if (std::strcmp(cap, "plain") == 0) return CpuLevel::Plain;
    // The strict comparison stops a cap from raising the level: "avx2" on an Sse41 processor falls
    // through to best, as an unknown word does.
    if (std::strcmp(cap, "sse4.1") == 0 && best > CpuLevel::Sse41) return CpuLevel::Sse41;
    if (std::strcmp(cap, "avx2") == 0 && best > CpuLevel::Avx2) return CpuLevel::Avx2;
    return best;
}

} // namespace

CpuLevel ActiveCpuLevel() {
    // Initialised on the first call, once even with several threads; later changes to the variable
    // have no effect.
    static const CpuLevel level = CappedLevel();
    return level;
}

std::vector<CpuLevel> SupportedCpuLevels() {
    std::vector<CpuLevel> levels{CpuLevel::Plain};
    const CpuLevel best = ProcessorLevel();
    // Relies on the enum running from narrowest to widest.
    if (best >= CpuLevel::Sse41) levels.push_back(CpuLevel::Sse41);
    if (best >= CpuLevel::Avx2) levels.push_back(CpuLevel::Avx2);
    if (best >= CpuLevel::Avx512) levels.push_back(CpuLevel::Avx512);
    return levels;
}

const char* CpuLevelName(CpuLevel level) {
    switch (level) {
    case CpuLevel::Avx512:
        return "avx512bw";
    case CpuLevel::Avx2:
        return "avx2";
    case CpuLevel::Sse41:
        return "sse4.1";
    case CpuLevel::Plain:
        break;
    }
    return "plain";
}

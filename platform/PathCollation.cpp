// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PathCollation.h"

#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/uloc.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/uvernum.h>

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

namespace {

// ICU is loaded when a list is first sorted, not at every start of the program (its libraries
// took about 2 ms of the batch tool's start-up). Its functions carry the version in their names
// (ucol_open is ucol_open_72); the libraries are those of the headers built against.
#define ICU_NAME_OF(function) ICU_QUOTED(function)
#define ICU_QUOTED(name) #name
struct Icu {
    decltype(&ucol_open) open;
    decltype(&ucol_close) close;
    decltype(&ucol_setAttribute) setAttribute;
    decltype(&ucol_strcollUTF8) strcollUTF8;
    decltype(&uloc_getLanguage) getLanguage;
    decltype(&uloc_getISO3Language) getISO3Language;
    decltype(&u_strFromUTF8WithSub) strFromUTF8WithSub;
    decltype(&u_foldCase) foldCase;
};

template <typename Function> bool Find(void* library, const char* name, Function& function) {
    function = library ? reinterpret_cast<Function>(dlsym(library, name)) : nullptr;
    return function != nullptr;
}

bool Load(Icu& icu) {
    // Loaded for good, as the collators opened from it may be used until the program ends.
    void* common = dlopen("libicuuc.so." U_ICU_VERSION_SHORT, RTLD_NOW | RTLD_LOCAL);
    void* collation = dlopen("libicui18n.so." U_ICU_VERSION_SHORT, RTLD_NOW | RTLD_LOCAL);
    return Find(collation, ICU_NAME_OF(ucol_open), icu.open) &&
           Find(collation, ICU_NAME_OF(ucol_close), icu.close) &&
           Find(collation, ICU_NAME_OF(ucol_setAttribute), icu.setAttribute) &&
           Find(collation, ICU_NAME_OF(ucol_strcollUTF8), icu.strcollUTF8) &&
           Find(common, ICU_NAME_OF(uloc_getLanguage), icu.getLanguage) &&
           Find(common, ICU_NAME_OF(uloc_getISO3Language), icu.getISO3Language) &&
           Find(common, ICU_NAME_OF(u_strFromUTF8WithSub), icu.strFromUTF8WithSub) &&
           Find(common, ICU_NAME_OF(u_foldCase), icu.foldCase);
}

// ICU's functions: without them no list can keep its order, so their absence ends the program
// with the loader's reason (the packages depend on ICU).
const Icu& LoadedIcu() {
    static Icu icu{};
    static const bool loaded = Load(icu);
    if (!loaded) {
        const char* why = dlerror();
        std::fprintf(stderr, "cannot load ICU (libicuuc.so.%s, libicui18n.so.%s): %s\n",
                     U_ICU_VERSION_SHORT, U_ICU_VERSION_SHORT, why ? why : "a function is missing");
        std::abort();
    }
    return icu;
}

// The language and territory of a locale name, without its code set or modifier.
std::string LanguageAndTerritory(const std::string& localeName) {
    return localeName.substr(0, localeName.find_first_of(".@"));
}

bool IsCLocale(const std::string& name) {
    if (name.empty() || name == "C" || name == "POSIX") return true;
    char language[ULOC_LANG_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    LoadedIcu().getLanguage(name.c_str(), language, sizeof language, &status);
    return U_FAILURE(status) || *LoadedIcu().getISO3Language(language) == '\0';
}

// text as UTF-16 with each character's case folded; a byte that is no UTF-8 stands as U+FFFD.
std::u16string FoldedUtf16(const std::string& text) {
    std::u16string units(text.size(), u'\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    const Icu& icu = LoadedIcu();
    icu.strFromUTF8WithSub(units.data(), int32_t(units.size()), &length, text.data(),
                           int32_t(text.size()), 0xFFFD, nullptr, &status);
    units.resize(U_SUCCESS(status) ? std::size_t(length) : 0);
    std::u16string folded;
    folded.reserve(units.size());
    for (int32_t i = 0; i < int32_t(units.size());) {
        UChar32 c;
        U16_NEXT(units.data(), i, int32_t(units.size()), c);
        const UChar32 lower = icu.foldCase(c, U_FOLD_CASE_DEFAULT);
        if (U_IS_BMP(lower)) {
            folded.push_back(char16_t(lower));
        } else {
            folded.push_back(char16_t(U16_LEAD(lower)));
            folded.push_back(char16_t(U16_TRAIL(lower)));
        }
    }
    return folded;
}

} // namespace

std::string PathCollation::UserLocale() {
    for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return value;
    }
    return "C";
}

PathCollation::PathCollation(const std::string& localeName) {
    const std::string name = LanguageAndTerritory(localeName);
    if (IsCLocale(name)) return;
    const Icu& icu = LoadedIcu();
    UErrorCode status = U_ZERO_ERROR;
    collator_ = icu.open(name.c_str(), &status);
    if (U_FAILURE(status)) {
        collator_ = nullptr;
        return;
    }
    // Case-insensitive, accents counted, punctuation and digits as characters of their own.
    icu.setAttribute(collator_, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    icu.setAttribute(collator_, UCOL_STRENGTH, UCOL_SECONDARY, &status);
    icu.setAttribute(collator_, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
    icu.setAttribute(collator_, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
}

PathCollation::~PathCollation() {
    if (collator_) LoadedIcu().close(collator_);
}

int PathCollation::Compare(const std::string& a, const std::string& b) const {
    if (a.empty() || b.empty()) return int(!a.empty()) - int(!b.empty());
    if (!collator_) return FoldedUtf16(a).compare(FoldedUtf16(b));
    UErrorCode status = U_ZERO_ERROR;
    return LoadedIcu().strcollUTF8(collator_, a.data(), int32_t(a.size()), b.data(),
                                   int32_t(b.size()), &status);
}

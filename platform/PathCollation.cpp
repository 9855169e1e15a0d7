// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PathCollation.h"

#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/uloc.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <cstdlib>

namespace {

// The language and territory of a locale name, without its code set or modifier.
std::string LanguageAndTerritory(const std::string& localeName) {
    return localeName.substr(0, localeName.find_first_of(".@"));
}

bool IsCLocale(const std::string& name) {
    if (name.empty() || name == "C" || name == "POSIX") return true;
    char language[ULOC_LANG_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    uloc_getLanguage(name.c_str(), language, sizeof language, &status);
    return U_FAILURE(status) || *uloc_getISO3Language(language) == '\0';
}

// text as UTF-16 with each character's case folded; a byte that is no UTF-8 stands as U+FFFD.
std::u16string FoldedUtf16(const std::string& text) {
    std::u16string units(text.size(), u'\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(units.data(), int32_t(units.size()), &length, text.data(),
                         int32_t(text.size()), 0xFFFD, nullptr, &status);
    units.resize(U_SUCCESS(status) ? std::size_t(length) : 0);
    std::u16string folded;
    folded.reserve(units.size());
    for (int32_t i = 0; i < int32_t(units.size());) {
        UChar32 c;
        U16_NEXT(units.data(), i, int32_t(units.size()), c);
        const UChar32 lower = u_foldCase(c, U_FOLD_CASE_DEFAULT);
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
    UErrorCode status = U_ZERO_ERROR;
    collator_ = ucol_open(name.c_str(), &status);
    if (U_FAILURE(status)) {
        collator_ = nullptr;
        return;
    }
    // Case-insensitive, accents counted, punctuation and digits as characters of their own.
    ucol_setAttribute(collator_, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    ucol_setAttribute(collator_, UCOL_STRENGTH, UCOL_SECONDARY, &status);
    ucol_setAttribute(collator_, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
    ucol_setAttribute(collator_, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
}

PathCollation::~PathCollation() {
    if (collator_) ucol_close(collator_);
}

int PathCollation::Compare(const std::string& a, const std::string& b) const {
    if (a.empty() || b.empty()) return int(!a.empty()) - int(!b.empty());
    if (!collator_) return FoldedUtf16(a).compare(FoldedUtf16(b));
    UErrorCode status = U_ZERO_ERROR;
    return ucol_strcollUTF8(collator_, a.data(), int32_t(a.size()), b.data(), int32_t(b.size()),
                            &status);
}

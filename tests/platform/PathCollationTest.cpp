// SPDX-License-Identifier: GPL-3.0-or-later
// The order of file names: the same as Qt's case-insensitive collator gave when the lists were
// sorted with it, in the C locale and in the locales of several languages, for names that
// differ in case, digits, accents, punctuation and leading dots; and the locale taken from the
// environment as Qt takes it.

#include "platform/PathCollation.h"
#include "platform/FolderList.h"
#include "support/TestDoubles.h"

#include <gtest/gtest.h>

#include <QCollator>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

namespace {

using Names = std::vector<std::string>;

// Each name appears once and ends in one of the five extensions that the folder test below asks
// for, in either letter case (PHOTO.JPG). A new name has to keep to both rules, because that test
// makes a file of each name and expects each one back in the listing. The last name holds the byte
// \xFF, which can't occur in UTF-8, so the order is also checked for a name that isn't valid text.
const Names trickyNames{"photo.jpg",
                        "Photo.jpg",
                        "PHOTO.JPG",
                        "photo2.jpg",
                        "photo10.jpg",
                        "photo1.jpg",
                        "Äpfel.png",
                        "apfel.png",
                        "Apfel.png",
                        "apfeL.png",
                        "Zebra.png",
                        "zebra.png",
                        "éclair.bmp",
                        "eclair.bmp",
                        "Eclair.bmp",
                        "ecma.bmp",
                        "Ödland.tif",
                        "odland.tif",
                        "Œuvre.jpg",
                        "oeuvre.jpg",
                        "straße.png",
                        "strasse.png",
                        "STRASSE.png",
                        "ÿ.gif",
                        ".hidden.bmp",
                        "..two.bmp",
                        "_under.jpg",
                        "-dash.jpg",
                        "~tilde.jpg",
                        " space.jpg",
                        "a b.jpg",
                        "a-b.jpg",
                        "a_b.jpg",
                        "ab.jpg",
                        "a.b.jpg",
                        "1.jpg",
                        "10.jpg",
                        "9.jpg",
                        "Ω.png",
                        "ω.png",
                        "я.png",
                        "Я.png",
                        "日本.jpg",
                        "ſ.png",
                        "s.png",
                        "İ.png",
                        "ı.png",
                        "i.png",
                        "I.png",
                        "\xF0\x9F\x93\xB7.jpg",
                        "\xEF\xBC\xA1.jpg",
                        "x\xFF.jpg"};

// Sorted as the lists are: by the collation, the exact names breaking ties.
template <typename Compare> Names Sorted(Names names, Compare compare) {
    // The tie-break on the exact bytes makes this a total order for distinct names, so two sorts
    // can be compared element by element. For example, photo.jpg, Photo.jpg and PHOTO.JPG compare
    // equal without case. Their bytes then decide, and capitals come first: PHOTO.JPG, Photo.jpg,
    // photo.jpg.
    std::stable_sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
        const int order = compare(a, b);
        return order != 0 ? order < 0 : a < b;
    });
    return names;
}

// Gives the expected order, against which the program's own collation is measured.
Names SortedAsQt(const Names& names, const QLocale& locale) {
    QCollator collator(locale);
    // QCollator heeds case unless told otherwise. Without this line the names that differ in case
    // alone would not tie, and the byte comparison in Sorted would never decide between them.
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return Sorted(names, [&](const std::string& a, const std::string& b) {
        // The names are decoded from UTF-8 for the comparison only. Sorted breaks ties on the
        // original bytes, so what the decoding does to an invalid byte does not reach the
        // tie-break.
        return collator.compare(QString::fromStdString(a), QString::fromStdString(b));
    });
}

// One collation is built for the locale before the sort and serves all of its comparisons.
Names SortedByCollation(const Names& names, const std::string& localeName) {
    const PathCollation collation(localeName);
    return Sorted(
        names, [&](const std::string& a, const std::string& b) { return collation.Compare(a, b); });
}

// Sets an environment variable for its lifetime, then puts back what was there.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        // The old value is copied into a string at once, since the pointer from getenv may no
        // longer hold after the setenv or unsetenv that follows.
        if (const char* old = std::getenv(name)) old_ = old;
        // A null value removes the variable, which differs from setting it to an empty text.
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedVariable() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    // Only the pointer is kept and the destructor uses it again, so the name has to outlive the
    // object. The callers here pass string literals.
    const char* name_;
    // No value means that the variable was unset before, so the destructor removes it instead of
    // setting it.
    std::optional<std::string> old_;
};

} // namespace

TEST(PathCollationTest, SortsTrickyNamesAsQtsCaseInsensitiveCollatorInEachLocale) {
    // Environment names, and the same locale as Qt reads it from the environment.
    const struct {
        const char* environment;
        // What Qt is given for the same locale: the encoding and the modifier are dropped, so
        // de_DE.UTF-8@euro becomes de_DE. POSIX and the unknown xx_YY are both held to the order
        // of C.
        const char* qtName;
    } locales[] = {{"C", "C"},
                   {"POSIX", "C"},
                   {"C.UTF-8", "C"},
                   {"en_US.UTF-8", "en_US"},
                   {"de_DE.UTF-8@euro", "de_DE"},
                   {"de", "de"},
                   {"sv_SE", "sv_SE"},
                   {"fr_FR.UTF-8", "fr_FR"},
                   {"tr_TR.UTF-8", "tr_TR"},
                   {"da_DK", "da_DK"},
                   {"ja_JP.UTF-8", "ja_JP"},
                   {"xx_YY.UTF-8", "C"}};
    for (const auto& locale : locales) {
        SCOPED_TRACE(locale.environment);
        EXPECT_EQ(SortedByCollation(trickyNames, locale.environment),
                  SortedAsQt(trickyNames, QLocale(QString::fromLatin1(locale.qtName))));
    }
}

TEST(PathCollationTest, TakesTheLocaleFromLcAllThenLcCollateThenLang) {
    const struct {
        // Null leaves the variable unset. In the second row LC_ALL is missing, so LC_COLLATE with
        // sv_SE wins over LANG with de_DE. With all three missing the result is C.
        const char *all, *collate, *lang, *expected;
    } cases[] = {{"fr_FR", "sv_SE", "de_DE", "fr_FR"},
                 {nullptr, "sv_SE", "de_DE", "sv_SE"},
                 {"", "", "de_DE", "de_DE"},
                 {nullptr, nullptr, nullptr, "C"}};
    for (const auto& c : cases) {
        // All three variables are set in every row, so nothing from the session running the tests
        // shows through. They last until the end of the pass, after the check below.
        const ScopedVariable all("LC_ALL", c.all), collate("LC_COLLATE", c.collate),
            lang("LANG", c.lang);
        EXPECT_EQ(PathCollation::UserLocale(), c.expected);
    }
}

TEST(PathCollationTest, AFolderIsListedInTheOrderQtGaveItsNames) {
    TempEnvironment env;
    const std::string dir = env.Folder().File("tricky");
    std::filesystem::create_directories(dir);
    Names paths;
    for (const std::string& name : trickyNames) {
        std::ofstream(dir + "/" + name) << "x";
        paths.push_back(dir + "/" + name);
    }
    // This file is not in paths, so the comparison below also fails if the listing lets in an
    // extension that was not asked for.
    std::ofstream(dir + "/notes.txt") << "x";
    for (const char* locale : {"C.UTF-8", "de_DE.UTF-8", "sv_SE.UTF-8"}) {
        SCOPED_TRACE(locale);
        // LC_ALL outranks the other locale variables and has to be set before the listing. It
        // stays set through the insertions below, so both orders are made under the same locale.
        const ScopedVariable all("LC_ALL", locale);
        const Names listed = ListPictureFolder(dir, {".jpg", ".png", ".bmp", ".tif", ".gif"});
        // The part before the first dot is the name for Qt: de_DE from de_DE.UTF-8, and C from
        // C.UTF-8.
        EXPECT_EQ(listed,
                  SortedAsQt(paths, QLocale(QString::fromLatin1(locale).section('.', 0, 0))));
        Names inserted;
        // The paths go in one at a time and in reverse, so an insertion that merely appended would
        // not reach the order of the listing.
        for (auto path = paths.rbegin(); path != paths.rend(); ++path)
            InsertSortedPath(inserted, *path);
        EXPECT_EQ(inserted, listed);
    }
}

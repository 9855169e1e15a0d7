// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SettingsStore.h"

#include "platform/Files.h"
#include "platform/Messages.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Keeps typed values in an INI file through QSettings, each as text whose prefix gives its type.
// OpenKey creates the QSettings object and enters the key's group; reads and writes work inside
// that group until CloseKey leaves it, syncs and drops the object. The typed reads check the
// prefix through GetDataType and cut it off the text from Raw; the typed writes put it on and pass
// the text to Store. Without an open key they raise RegistryError, while ValueExists answers
// false.
std::string filePathOverride;

const std::string StringTag = "sz:";
const std::string IntegerTag = "dword:";
const std::string BinaryTag = "hex:";

bool StartsWith(const std::string& s, const std::string& prefix) {
    // compare stops at the end of s, so a text shorter than the prefix is simply unequal.
    return s.compare(0, prefix.size(), prefix) == 0;
}

std::string Format(const char* pattern, const std::string& name) {
    std::string text = pattern;
    // The pattern must contain "%s": without it find gives npos and replace throws
    // std::out_of_range.
    text.replace(text.find("%s"), 2, name);
    return text;
}

RegistryError InvalidType(const std::string& name) {
    return RegistryError(Format("Invalid data type for '%s'", name));
}
RegistryError GetFailed(const std::string& name) {
    return RegistryError(Format("Failed to get data for '%s'", name));
}
RegistryError SetFailed(const std::string& name) {
    return RegistryError(Format("Failed to set data for '%s'", name));
}

// QByteArray::fromHex skips characters that are not hex digits, so they and an odd count are
// refused first, with out left unchanged. "0aff" gives the two bytes 10 and 255.
bool DecodeHex(const std::string& text, std::vector<std::uint8_t>& out) {
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    if (text.size() % 2) return false;
    const QByteArray bytes = QByteArray::fromHex(QByteArray::fromStdString(text));
    out.assign(bytes.begin(), bytes.end());
    return true;
}

} // namespace

SettingsStore::SettingsStore() = default;
SettingsStore::~SettingsStore() {
    // An exception leaving a destructor would end the program.
    try {
        CloseKey();
    } catch (const RegistryError&) {
        // A store left open by an error on its way out: the error that ended it is the one told.
    }
}

std::string SettingsStore::FilePath() {
    if (!filePathOverride.empty()) return filePathOverride;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    // An empty or relative value is ignored; a relative one would make the file depend on the
    // working directory.
    if (xdg && *xdg == '/')
        base = xdg;
    else
        base = QDir::homePath().toStdString() + "/.config";
    return base + "/VELDRA/veldra.ini";
}

void SettingsStore::SetFilePath(const std::string& path) {
    filePathOverride = path;
}

bool SettingsStore::OpenKey(const std::string& key, bool canCreate) {
    // Stores what was written under the previous key, so this call can raise as well as return
    // false. A failed open leaves the store closed.
    CloseKey();
    const QString path = QString::fromStdString(FilePath());
    const QFileInfo info(path);
    if (info.exists()) {
        if (!info.isFile() || !info.isReadable() || !info.isWritable()) return false;
        // A file of exactly MaxFileBytes is still accepted. Once a larger one is renamed, the path
        // is free and QSettings below starts empty.
        if (info.size() > MaxFileBytes) {
            if (!canCreate) return false;
            const std::string aside = FreeFileName(FilePath(), ".too-large");
            if (!QFile::rename(path, QString::fromStdString(aside))) return false;
            // info still holds the size it read before the rename, so the message can give it.
            ShowMessage(
                {VD_TEXT("Messages",
                         "The settings file %1 is too large to be the program's own (%2 "
                         "bytes); it was set aside as %3 and the default settings are used."),
                 {FilePath(), std::to_string(info.size()), aside}});
        }
    } else {
        if (!canCreate) return false;
        if (!QDir().mkpath(info.absolutePath())) return false;
        const QFileInfo folder(info.absolutePath());
        if (!folder.isDir() || !folder.isWritable()) return false;
    }
    auto settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    settings->childGroups(); // reads the file now, so that damage shows in the status
    if (settings->status() == QSettings::FormatError && canCreate) {
        // A file that is no settings file is kept aside, not overwritten, and a fresh one
        // takes its place: the defaults hold and later changes are stored again.
        settings.reset();
        const QString aside = QString::fromStdString(FreeFileName(FilePath(), ".damaged"));
        if (!QFile::rename(path, aside)) return false;
        settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    }
    if (settings->status() != QSettings::NoError) return false;
    settings->beginGroup(QString::fromStdString(key));
    // Set only after every check has passed and the group is entered, so a non-null settings_
    // means an open key, as the endGroup in CloseKey relies on.
    settings_ = std::move(settings);
    return true;
}

void SettingsStore::CloseKey() {
    if (!settings_) return;
    settings_->endGroup();
    settings_->sync();
    // The status must be read before the object goes. It goes before the throw, so the store is
    // closed even on failure and a second call does nothing.
    const bool stored = settings_->status() == QSettings::NoError;
    settings_.reset();
    if (!stored) throw RegistryError("Failed to store the settings in " + FilePath());
}

std::string SettingsStore::Raw(const std::string& name) const {
    if (!settings_) throw GetFailed(name);
    // A name that is absent gives an empty string, not an error; GetDataType therefore asks
    // ValueExists first.
    return settings_->value(QString::fromStdString(name)).toString().toStdString();
}

bool SettingsStore::ValueExists(const std::string& name) const {
    return settings_ && settings_->contains(QString::fromStdString(name));
}

SettingsStore::DataType SettingsStore::GetDataType(const std::string& name) const {
    if (!ValueExists(name)) return DataType::None;
    const std::string raw = Raw(name);
    if (StartsWith(raw, StringTag)) return DataType::String;
    if (StartsWith(raw, IntegerTag)) return DataType::Integer;
    if (StartsWith(raw, BinaryTag)) return DataType::Binary;
    // The value is there but carries none of the three tags, so each typed read refuses it.
    return DataType::Unknown;
}

int SettingsStore::GetDataSize(const std::string& name) const {
    switch (GetDataType(name)) {
    case DataType::None:
        return -1;
    case DataType::String:
        return int(Raw(name).size() - StringTag.size());
    case DataType::Integer:
        return 4;
    case DataType::Binary:
        // Two digits make a byte: "hex:0aff" has 8 characters, less 4 for the tag, halved to 2.
        return int((Raw(name).size() - BinaryTag.size()) / 2);
    case DataType::Unknown:
        break;
    }
    return int(Raw(name).size());
}

std::string SettingsStore::ReadString(const std::string& name) const {
    if (GetDataType(name) != DataType::String) throw InvalidType(name);
    return Raw(name).substr(StringTag.size());
}

std::int32_t SettingsStore::ReadInteger(const std::string& name) const {
    if (GetDataType(name) != DataType::Integer) throw InvalidType(name);
    const std::string digits = Raw(name).substr(IntegerTag.size());
    char* end = nullptr;
    const unsigned long long value = std::strtoull(digits.c_str(), &end, 16);
    // At most eight digits keep the value within 32 bits; text left over after the number is
    // refused too.
    if (digits.empty() || digits.size() > 8 || *end != '\0') throw GetFailed(name);
    // Goes through the unsigned type so that the upper half turns negative: ffffffff becomes -1.
    return std::int32_t(std::uint32_t(value));
}

int SettingsStore::ReadBinaryData(const std::string& name, void* buffer, int size) const {
    if (GetDataType(name) != DataType::Binary) throw InvalidType(name);
    std::vector<std::uint8_t> bytes;
    if (!DecodeHex(Raw(name).substr(BinaryTag.size()), bytes)) throw GetFailed(name);
    // Checked before copying, so a buffer that is too small stays untouched. A shorter value is
    // accepted, and the result tells how many bytes were filled.
    if (int(bytes.size()) > size) throw InvalidType(name);
    if (!bytes.empty()) std::memcpy(buffer, bytes.data(), bytes.size());
    return int(bytes.size());
}

void SettingsStore::Store(const std::string& name, const std::string& raw) {
    if (!settings_) throw SetFailed(name);
    // Replaces a value of the same name whatever its type was.
    settings_->setValue(QString::fromStdString(name), QString::fromStdString(raw));
}

void SettingsStore::WriteString(const std::string& name, const std::string& value) {
    Store(name, StringTag + value);
}

void SettingsStore::WriteInteger(const std::string& name, std::int32_t value) {
    char text[16];
    // The unsigned cast gives negative numbers eight digits as well: -1 is stored as ffffffff, 255
    // as 000000ff.
    std::snprintf(text, sizeof text, "%08x", std::uint32_t(value));
    Store(name, IntegerTag + text);
}

void SettingsStore::WriteBinaryData(const std::string& name, const void* data, int size) {
    const QByteArray bytes(static_cast<const char*>(data), size);
    // A size of 0 stores the bare tag, which reads back as a binary value of no bytes.
    Store(name, BinaryTag + bytes.toHex().toStdString());
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings store: a per-user INI file holding keys of typed values (string, 32-bit
// integer, binary), read and written with the registry's rules. Each value is stored with its
// type ("sz:", "dword:", "hex:"), so a value of the wrong type is told apart from a missing one.
// Values written are kept in memory and the file is written once, when the key is closed.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class QSettings;

// Raised by the typed reads and writes; what() is the text the user sees.
class RegistryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SettingsStore {
public:
    enum class DataType { None, String, Integer, Binary, Unknown };

    SettingsStore();
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Opens a key ("software/VELDRA") for reading and writing, creating the file and its folder
    // when missing and allowed. False when the file cannot be read, written or created, or is
    // not a settings file. Where creating is allowed, a file that is no settings file, or one
    // larger than MaxFileBytes, is set aside under another name (never deleted) and a fresh one
    // takes its place; a file too large is told to the user once.
    bool OpenKey(const std::string& key, bool canCreate);
    // Writes the file once with every value written since the key was opened; raises when it
    // cannot be written. Closing a store that wrote nothing leaves the file alone.
    void CloseKey();

    bool ValueExists(const std::string& name) const;
    DataType GetDataType(const std::string& name) const;
    // Bytes of a binary value, length of a string, 4 for an integer; -1 when absent.
    int GetDataSize(const std::string& name) const;

    std::string ReadString(const std::string& name) const;
    std::int32_t ReadInteger(const std::string& name) const;
    // Copies a binary value into buffer; raises when it is not binary or longer than size.
    int ReadBinaryData(const std::string& name, void* buffer, int size) const;

    void WriteString(const std::string& name, const std::string& value);
    void WriteInteger(const std::string& name, std::int32_t value);
    void WriteBinaryData(const std::string& name, const void* data, int size);

    // The program's own file holds a few short values and two folder names: under 1 KiB, and
    // under 64 KiB even with both folders of the longest a path may be (4096 bytes), every byte
    // escaped. A larger file is none the program wrote, and one of many megabytes would hold up
    // the start and the close for seconds.
    static constexpr long long MaxFileBytes = 64 * 1024;

    // The file every store opens: $XDG_CONFIG_HOME (else ~/.config) + "/VELDRA/veldra.ini".
    static std::string FilePath();
    // Tests point the store at a file of their own; an empty path brings the default back.
    static void SetFilePath(const std::string& path);

private:
    std::string Raw(const std::string& name) const;
    void Store(const std::string& name, const std::string& raw);

    std::unique_ptr<QSettings> settings_;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/WindowSettings.h"

#include "platform/Files.h"
#include "platform/Messages.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QStandardPaths>

namespace {
// Loads and stores the window's settings under one key of the settings store. Reading starts from
// the struct's defaults and replaces the values that the store holds; writing puts each switch as
// 1 or 0. Both directions spell the value names separately, so a name changed in one must change
// in the other, or the setting no longer survives a run.
const std::string SettingsKey = "software/VELDRA";
}

std::string FirstOpenFolder() {
    // The program folder of an installed program is a system folder holding only its own files;
    // a first open starts where people keep their pictures.
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // The system can name a pictures folder that does not exist, so its presence is checked before
    // it is used.
    if (!pictures.isEmpty() && DirectoryExists(pictures.toStdString()))
        return pictures.toStdString();
    return QDir::homePath().toStdString();
}

WindowSettings WindowSettings::Read() {
    WindowSettings settings;
    SettingsStore store;
    if (!store.OpenKey(SettingsKey, true)) return settings;
    try {
        // A missing value leaves the field at its default; any nonzero number counts as on, so 2
        // reads as true.
        auto readSwitch = [&store](const char* name, bool& field) {
            if (store.ValueExists(name)) field = store.ReadInteger(name) != 0;
        };
        if (store.ValueExists("OpenDir")) settings.OpenDir = store.ReadString("OpenDir");
        readSwitch("UseTrans", settings.Switches.UseTrans);
        readSwitch("ShowOuts", settings.Switches.ShowOutlines);
        readSwitch("UseSaveDir", settings.Switches.UseSaveDir);
        readSwitch("ChopOn", settings.Switches.ChopOn);
        readSwitch("ShowStart", settings.ShowStart);
        store.CloseKey();
    } catch (const RegistryError& e) {
        // Fields filled before the error keep what was read.
        ShowMessage(e.what());
    }
    return settings;
}

void WindowSettings::Write() const {
    SettingsStore store;
    if (!store.OpenKey(SettingsKey, true)) return;
    try {
        // An empty folder is not written, so one stored earlier stays in place.
        if (!OpenDir.empty()) store.WriteString("OpenDir", OpenDir);
        store.WriteInteger("UseTrans", Switches.UseTrans ? 1 : 0);
        store.WriteInteger("ShowOuts", Switches.ShowOutlines ? 1 : 0);
        store.WriteInteger("UseSaveDir", Switches.UseSaveDir ? 1 : 0);
        store.WriteInteger("ChopOn", Switches.ChopOn ? 1 : 0);
        store.WriteInteger("ShowStart", ShowStart ? 1 : 0);
        // The one write of the file.
        store.CloseKey();
    } catch (const RegistryError& e) {
        ShowMessage(e.what());
    }
}

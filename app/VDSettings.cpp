// SPDX-License-Identifier: GPL-3.0-or-later
// The six settings that outlive a run: read once at start, written at close when changed.

#include "app/VDWind.h"

#include "platform/Files.h"
#include "platform/Messages.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QStandardPaths>

namespace {
const std::string SettingsKey = "software/VELDRA";
}

std::string TVeldraWind::FirstOpenFolder() {
    // The program folder of an installed program is a system folder holding only its own files;
    // a first open starts where people keep their pictures.
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && DirectoryExists(pictures.toStdString()))
        return pictures.toStdString();
    return QDir::homePath().toStdString();
}

void TVeldraWind::LoadSettings() {
    RegOpenDir.clear();
    RegUseTrans = false;
    RegShowOuts = true;
    RegUseSaveDir = false;
    RegChopOn = true;
    RegShowStart = true;

    SettingsStore store;
    // A settings file that cannot be opened leaves the defaults for the run, silently.
    if (store.OpenKey(SettingsKey, true)) {
        try {
            auto readSwitch = [&store](const char* name, bool& field) {
                if (store.ValueExists(name)) field = store.ReadInteger(name) != 0;
            };
            if (store.ValueExists("OpenDir")) RegOpenDir = store.ReadString("OpenDir");
            readSwitch("UseTrans", RegUseTrans);
            readSwitch("ShowOuts", RegShowOuts);
            readSwitch("UseSaveDir", RegUseSaveDir);
            readSwitch("ChopOn", RegChopOn);
            readSwitch("ShowStart", RegShowStart);
        } catch (const RegistryError& e) {
            ShowMessage(e.what());
        }
        store.CloseKey();
    }

    RunState->SetOpenDir(!RegOpenDir.empty() && DirectoryExists(RegOpenDir) ? RegOpenDir
                                                                            : FirstOpenFolder());
    RunState->SetSwitches({RegUseTrans, RegShowOuts, RegUseSaveDir, RegChopOn});
    ShowStart = RegShowStart;
}

void TVeldraWind::SaveSettings() {
    const std::string& openDir = RunState->OpenDir();
    const Session::Switches now = RunState->CurrentSwitches();
    if (openDir == RegOpenDir && now.UseTrans == RegUseTrans && now.ShowOutlines == RegShowOuts &&
        now.UseSaveDir == RegUseSaveDir && now.ChopOn == RegChopOn && ShowStart == RegShowStart)
        return;
    SettingsStore store;
    if (!store.OpenKey(SettingsKey, true)) return;
    try {
        if (!openDir.empty()) store.WriteString("OpenDir", openDir);
        store.WriteInteger("UseTrans", now.UseTrans ? 1 : 0);
        store.WriteInteger("ShowOuts", now.ShowOutlines ? 1 : 0);
        store.WriteInteger("UseSaveDir", now.UseSaveDir ? 1 : 0);
        store.WriteInteger("ChopOn", now.ChopOn ? 1 : 0);
        store.WriteInteger("ShowStart", ShowStart ? 1 : 0);
    } catch (const RegistryError& e) {
        ShowMessage(e.what());
    }
    store.CloseKey();
}

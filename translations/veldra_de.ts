<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>About</name>
    <message>
        <source>About VELDRA</source>
        <translation>Über VELDRA</translation>
    </message>
    <message>
        <source>Version 1.8</source>
        <translation>Version 1.8</translation>
    </message>
    <message>
        <source>Licence: GPL-3.0-or-later</source>
        <translation>Lizenz: GPL-3.0-or-later</translation>
    </message>
    <message>
        <source>Free software, without any warranty</source>
        <translation>Freie Software, ohne jede Gewährleistung</translation>
    </message>
    <message>
        <source>Web Site:</source>
        <translation>Website:</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Usage: veldra [PICTURE | file:URI]
Turn one picture into new pictures with numbered creative strategies.

The window opens PICTURE once its title picture is over, or starts
without one; a file: URI names a picture as a file manager passes it.
One picture opens at a time: of several, the first opens. Its keys,
menus and strategies are described in its help page (Help &gt; Help...).
veldra-batch runs the same strategies from scripts.

Options:
  -h, --help     print this help and exit
      --version  print the version and exit

Files:
  ~/.config/VELDRA/veldra.ini
      the settings (below $XDG_CONFIG_HOME when it is set)
  ~/.local/share/veldra/Stencils/
      your own stencil pictures, used beside the installed ones (below
      $XDG_DATA_HOME when it is set)
  $XDG_RUNTIME_DIR/veldra/
      short-lived files (~/.cache/veldra/ without a runtime folder)
  PREFIX/share/veldra/
      the help page and the installed stencils, found from the
      program&apos;s own folder PREFIX/bin
</source>
        <translation>Aufruf: veldra [BILD | file:URI]
Macht aus einem Bild neue Bilder, mit nummerierten kreativen Strategien.

Das Fenster öffnet BILD, sobald sein Titelbild vorüber ist, oder startet
ohne Bild; eine file:-URI nennt ein Bild so, wie ein Dateimanager es übergibt.
Es wird immer nur ein Bild geöffnet, von mehreren das erste. Tasten, Menüs
und Strategien beschreibt die Hilfeseite (Hilfe &gt; Hilfe…).
veldra-batch führt dieselben Strategien in Skripten aus.

Optionen:
  -h, --help     diese Hilfe anzeigen und beenden
      --version  die Version anzeigen und beenden

Dateien:
  ~/.config/VELDRA/veldra.ini
      die Einstellungen (unter $XDG_CONFIG_HOME, wenn gesetzt)
  ~/.local/share/veldra/Stencils/
      eigene Schablonenbilder, zusätzlich zu den installierten (unter
      $XDG_DATA_HOME, wenn gesetzt)
  $XDG_RUNTIME_DIR/veldra/
      kurzlebige Dateien (~/.cache/veldra/ ohne Laufzeitordner)
  PREFIX/share/veldra/
      die Hilfeseite und die installierten Schablonen, gefunden vom
      Ordner des Programms PREFIX/bin aus
</translation>
    </message>
    <message>
        <source>veldra: unknown option &apos;%1&apos;
Try &apos;veldra --help&apos;.
</source>
        <translation>veldra: unbekannte Option „%1“
„veldra --help“ zeigt die Hilfe.
</translation>
    </message>
    <message>
        <source>veldra: not a local file: %1
</source>
        <translation>veldra: keine lokale Datei: %1
</translation>
    </message>
    <message>
        <source>veldra: one picture opens at a time; opening %1
</source>
        <translation>veldra: Es wird immer nur ein Bild geöffnet, hier %1
</translation>
    </message>
    <message>
        <source>veldra: no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)
</source>
        <translation>veldra: keine Anzeige für das Fenster (weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt)
</translation>
    </message>
</context>
<context>
    <name>Formats</name>
    <message>
        <source>Image Files</source>
        <translation>Bilddateien</translation>
    </message>
    <message>
        <source>All Pictures</source>
        <translation>Alle Bilder</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
</context>
<context>
    <name>FullScreenNotice</name>
    <message>
        <source>Right Mouse Button for Menu</source>
        <translation>Rechte Maustaste für das Menü</translation>
    </message>
    <message>
        <source>Opening Full Screen Image...</source>
        <translation>Bild wird im Vollbild geöffnet…</translation>
    </message>
    <message>
        <source>Full screen notice</source>
        <translation>Hinweis zum Vollbild</translation>
    </message>
</context>
<context>
    <name>ImageDialogs</name>
    <message>
        <source>Open Image File</source>
        <translation>Bilddatei öffnen</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Save Image File</source>
        <translation>Bilddatei speichern</translation>
    </message>
    <message>
        <source>Image Save Options</source>
        <translation>Optionen zum Speichern</translation>
    </message>
    <message>
        <source>Default Image Format</source>
        <translation>Standard-Bildformat</translation>
    </message>
    <message>
        <source>Use Orig Image Format</source>
        <translation>Originalformat verwenden</translation>
    </message>
    <message>
        <source>Use Format:</source>
        <translation>Format:</translation>
    </message>
    <message>
        <source>JPEG Quality (1 - 100)</source>
        <translation>JPEG-Qualität (1–100)</translation>
    </message>
    <message>
        <source>Lossless JPEG2000 (j2k/jp2)</source>
        <translation>JPEG 2000 verlustfrei (j2k/jp2)</translation>
    </message>
    <message>
        <source>TIFF Compression Type</source>
        <translation>TIFF-Komprimierung</translation>
    </message>
</context>
<context>
    <name>InfoWindow</name>
    <message>
        <source>Click to visit out site!</source>
        <translation>Klicken, um unsere Seite zu besuchen</translation>
    </message>
</context>
<context>
    <name>Menus</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>Ö&amp;ffnen…</translation>
    </message>
    <message>
        <source>Open &amp;With Transition...</source>
        <translation>Mit Übergan&amp;g öffnen…</translation>
    </message>
    <message>
        <source>&amp;Revert</source>
        <translation>&amp;Zurücksetzen</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation>Speichern &amp;unter…</translation>
    </message>
    <message>
        <source>&amp;Use Save Directory for Source Images</source>
        <translation>Speicherordner für &amp;Quellbilder verwenden</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>Toggle &amp;Full Screen Mode</source>
        <translation>&amp;Vollbildmodus umschalten</translation>
    </message>
    <message>
        <source>Use &amp;Transitions</source>
        <translation>Übergänge ver&amp;wenden</translation>
    </message>
    <message>
        <source>Show &amp;Outlines</source>
        <translation>&amp;Umrisse anzeigen</translation>
    </message>
    <message>
        <source>Slideshow &amp;Sequential</source>
        <translation>Diashow der Reihe &amp;nach</translation>
    </message>
    <message>
        <source>Slideshow &amp;Random</source>
        <translation>Diashow &amp;zufällig</translation>
    </message>
    <message>
        <source>&amp;Automatic CT Strategies</source>
        <translation>&amp;Automatische CT-Strategien</translation>
    </message>
    <message>
        <source>&amp;Creative Tessival Strategies</source>
        <translation>&amp;Kreative Tessival-Strategien</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;Quick Start Info...</source>
        <translation>&amp;Schnellstart…</translation>
    </message>
    <message>
        <source>&amp;Help...</source>
        <translation>&amp;Hilfe…</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>Ü&amp;ber VELDRA…</translation>
    </message>
    <message>
        <source>&amp;Minimize</source>
        <translation>&amp;Minimieren</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>The picture could not be opened: %1 (%2)</source>
        <translation>Das Bild konnte nicht geöffnet werden: %1 (%2)</translation>
    </message>
    <message>
        <source>The picture could not be saved as %1</source>
        <translation>Das Bild konnte nicht als %1 gespeichert werden</translation>
    </message>
    <message>
        <source>The picture could not be saved as %1: %2</source>
        <translation>Das Bild konnte nicht als %1 gespeichert werden: %2</translation>
    </message>
    <message>
        <source>The picture could not be saved as %1: the program writes no &quot;%2&quot; files</source>
        <translation>Das Bild konnte nicht als %1 gespeichert werden: Das Programm schreibt keine „%2“-Dateien</translation>
    </message>
    <message>
        <source>VELDRA logo on</source>
        <translation>VELDRA-Logo ein</translation>
    </message>
    <message>
        <source>VELDRA logo off</source>
        <translation>VELDRA-Logo aus</translation>
    </message>
    <message>
        <source>No images have been saved for the Slideshow!</source>
        <translation>Für die Diashow wurden noch keine Bilder gespeichert!</translation>
    </message>
    <message>
        <source>No stencil pictures are installed, and strategies 07, 08 and 09 need one. Pictures in %1 serve as stencils.</source>
        <translation>Es sind keine Schablonenbilder installiert, die Strategien 07, 08 und 09 brauchen aber eines. Bilder in %1 dienen als Schablonen.</translation>
    </message>
    <message>
        <source>The stencil picture %1 could not be read; the picture stays as it was.</source>
        <translation>Das Schablonenbild %1 konnte nicht gelesen werden; das Bild bleibt, wie es war.</translation>
    </message>
    <message>
        <source>Not a Bitmap File!</source>
        <translation>Keine Bitmap-Datei!</translation>
    </message>
    <message>
        <source>Unsupported Bitmap File!</source>
        <translation>Nicht unterstützte Bitmap-Datei!</translation>
    </message>
    <message>
        <source>Image creation failure!</source>
        <translation>Das Bild konnte nicht angelegt werden!</translation>
    </message>
    <message>
        <source>JPEG Library Error</source>
        <translation>Fehler der JPEG-Bibliothek</translation>
    </message>
    <message>
        <source>Targa File Error</source>
        <translation>Fehler in Targa-Datei</translation>
    </message>
    <message>
        <source>Targa: the file ends early</source>
        <translation>Targa: Die Datei endet zu früh</translation>
    </message>
    <message>
        <source>Targa: invalid or unsupported header</source>
        <translation>Targa: ungültiger oder nicht unterstützter Dateikopf</translation>
    </message>
    <message>
        <source>Targa: unsupported colour map</source>
        <translation>Targa: nicht unterstützte Farbtabelle</translation>
    </message>
    <message>
        <source>Targa: unsupported colour type (greyscale)</source>
        <translation>Targa: nicht unterstützte Farbart (Graustufen)</translation>
    </message>
    <message>
        <source>The settings file %1 is too large to be the program&apos;s own (%2 bytes); it was set aside as %3 and the default settings are used.</source>
        <translation>Die Einstellungsdatei %1 ist zu groß, um vom Programm zu stammen (%2 Bytes); sie wurde als %3 beiseitegelegt, und die Standardeinstellungen gelten.</translation>
    </message>
</context>
<context>
    <name>QuickStart</name>
    <message>
        <source>Open an image and press %1</source>
        <translation>Bild öffnen und %1 drücken</translation>
    </message>
    <message>
        <source>to toggle Full Screen mode</source>
        <translation>für den Vollbildmodus</translation>
    </message>
    <message>
        <source>Type a number between 01 - 14</source>
        <translation>Eine Zahl von 01 bis 14 tippen</translation>
    </message>
    <message>
        <source>%1 = AutoMode</source>
        <translation>%1 = Automatik</translation>
    </message>
    <message>
        <source>Single tap %1 Bar = Pause</source>
        <translation>%1 einmal = Pause</translation>
    </message>
    <message>
        <source>Double tap %1 Bar = Stop</source>
        <translation>%1 zweimal = Stopp</translation>
    </message>
    <message>
        <source>All Arrow Keys = Mirrors</source>
        <translation>Pfeiltasten = Spiegelungen</translation>
    </message>
    <message>
        <source>Right mouse click = Options</source>
        <translation>Rechtsklick = Optionen</translation>
    </message>
    <message>
        <source>Starting the Tessival Duvuzizov</source>
        <translation>Start mit Tessival Duvuzizov</translation>
    </message>
    <message>
        <source>Version 1.8</source>
        <translation>Version 1.8</translation>
    </message>
    <message>
        <source>Fine Art from any image!</source>
        <translation>Kunst aus jedem Bild!</translation>
    </message>
    <message>
        <source>Don&apos;t show</source>
        <translation>Nicht zeigen</translation>
    </message>
    <message>
        <source>See</source>
        <translation>s.</translation>
    </message>
    <message>
        <source>HELP</source>
        <translation>HILFE</translation>
    </message>
    <message>
        <source>for more info</source>
        <translation>für mehr</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Ende</translation>
    </message>
</context>
<context>
    <name>TInfoWindow</name>
    <message>
        <source>The help page cannot be shown: %1 is missing.</source>
        <translation>Die Hilfeseite kann nicht angezeigt werden: %1 fehlt.</translation>
    </message>
    <message>
        <source>No program could be started to show the help page.

Open %1 in a web browser to read it.</source>
        <translation>Es konnte kein Programm gestartet werden, das die Hilfeseite anzeigt.

Öffnen Sie %1 in einem Webbrowser, um sie zu lesen.</translation>
    </message>
    <message>
        <source>VELDRA logo</source>
        <translation>VELDRA-Logo</translation>
    </message>
    <message>
        <source>Opens the help page</source>
        <translation>Öffnet die Hilfeseite</translation>
    </message>
</context>
<context>
    <name>TOpenImgDlg</name>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Previewed file</source>
        <translation>Angezeigte Datei</translation>
    </message>
    <message>
        <source>Preview picture</source>
        <translation>Vorschaubild</translation>
    </message>
    <message>
        <source>Picture size</source>
        <translation>Bildgröße</translation>
    </message>
</context>
<context>
    <name>TSaveImgDlg</name>
    <message>
        <source>Default image format</source>
        <translation>Standard-Bildformat</translation>
    </message>
</context>
<context>
    <name>TVDStartInfo</name>
    <message>
        <source>Keys</source>
        <translation>Tasten</translation>
    </message>
</context>
<context>
    <name>TVeldraWind</name>
    <message>
        <source>Menu bar</source>
        <translation>Menüleiste</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>Menü</translation>
    </message>
</context>
<context>
    <name>VeldraApplication</name>
    <message>
        <source>Unknown error</source>
        <translation>Unbekannter Fehler</translation>
    </message>
</context>
<context>
    <name>VeldraCanvas</name>
    <message>
        <source>The picture and what the strategies make of it; the right mouse button or the Menu key opens the menu</source>
        <translation>Das Bild und was die Strategien daraus machen; die rechte Maustaste oder die Menütaste öffnet das Menü</translation>
    </message>
</context>
</TS>

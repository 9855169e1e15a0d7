<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>About</name>
    <message>
        <source>About VELDRA</source>
        <translation>À propos de VELDRA</translation>
    </message>
    <message>
        <source>Version 1.8</source>
        <translation>Version 1.8</translation>
    </message>
    <message>
        <source>Licence: GPL-3.0-or-later</source>
        <translation>Licence&#xa0;: GPL-3.0-or-later</translation>
    </message>
    <message>
        <source>Free software, without any warranty</source>
        <translation>Logiciel libre, sans aucune garantie</translation>
    </message>
    <message>
        <source>Web Site:</source>
        <translation>Site web&#xa0;:</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fermer</translation>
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
        <translation>Utilisation&#xa0;: veldra [IMAGE | file:URI]
Transforme une image en nouvelles images par des stratégies créatives numérotées.

La fenêtre ouvre IMAGE une fois son image de titre passée, ou démarre
sans image&#x202f;; une URI file: désigne une image comme la transmet un
gestionnaire de fichiers. Une seule image s’ouvre à la fois&#xa0;: de plusieurs,
la première s’ouvre. Ses touches, menus et stratégies sont décrits dans sa
page d’aide (Aide &gt; Aide…).
veldra-batch applique les mêmes stratégies depuis des scripts.

Options&#xa0;:
  -h, --help     afficher cette aide et quitter
      --version  afficher la version et quitter

Fichiers&#xa0;:
  ~/.config/VELDRA/veldra.ini
      les réglages (sous $XDG_CONFIG_HOME s’il est défini)
  ~/.local/share/veldra/Stencils/
      vos propres images de pochoir, utilisées en plus de celles installées
      (sous $XDG_DATA_HOME s’il est défini)
  $XDG_RUNTIME_DIR/veldra/
      fichiers temporaires (~/.cache/veldra/ sans dossier d’exécution)
  PREFIX/share/veldra/
      la page d’aide et les pochoirs installés, trouvés à partir du
      dossier du programme PREFIX/bin
</translation>
    </message>
    <message>
        <source>veldra: unknown option &apos;%1&apos;
Try &apos;veldra --help&apos;.
</source>
        <translation>veldra&#xa0;: option inconnue «&#xa0;%1&#xa0;»
Essayez «&#xa0;veldra --help&#xa0;».
</translation>
    </message>
    <message>
        <source>veldra: not a local file: %1
</source>
        <translation>veldra&#xa0;: ce n’est pas un fichier local&#xa0;: %1
</translation>
    </message>
    <message>
        <source>veldra: one picture opens at a time; opening %1
</source>
        <translation>veldra&#xa0;: une seule image s’ouvre à la fois&#x202f;; ouverture de %1
</translation>
    </message>
    <message>
        <source>veldra: no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)
</source>
        <translation>veldra&#xa0;: aucun affichage pour la fenêtre (ni DISPLAY ni WAYLAND_DISPLAY n’est défini)
</translation>
    </message>
</context>
<context>
    <name>Formats</name>
    <message>
        <source>Image Files</source>
        <translation>Fichiers image</translation>
    </message>
    <message>
        <source>All Pictures</source>
        <translation>Toutes les images</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Aucune</translation>
    </message>
</context>
<context>
    <name>FullScreenNotice</name>
    <message>
        <source>Right Mouse Button for Menu</source>
        <translation>Bouton droit de la souris pour le menu</translation>
    </message>
    <message>
        <source>Opening Full Screen Image...</source>
        <translation>Ouverture de l’image en plein écran…</translation>
    </message>
    <message>
        <source>Full screen notice</source>
        <translation>Avis de plein écran</translation>
    </message>
</context>
<context>
    <name>ImageDialogs</name>
    <message>
        <source>Open Image File</source>
        <translation>Ouvrir un fichier image</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Aperçu</translation>
    </message>
    <message>
        <source>Save Image File</source>
        <translation>Enregistrer le fichier image</translation>
    </message>
    <message>
        <source>Image Save Options</source>
        <translation>Options d’enregistrement</translation>
    </message>
    <message>
        <source>Default Image Format</source>
        <translation>Format d’image par défaut</translation>
    </message>
    <message>
        <source>Use Orig Image Format</source>
        <translation>Format d’origine de l’image</translation>
    </message>
    <message>
        <source>Use Format:</source>
        <translation>Format&#xa0;:</translation>
    </message>
    <message>
        <source>JPEG Quality (1 - 100)</source>
        <translation>Qualité JPEG (1 à 100)</translation>
    </message>
    <message>
        <source>Lossless JPEG2000 (j2k/jp2)</source>
        <translation>JPEG 2000 sans perte (j2k/jp2)</translation>
    </message>
    <message>
        <source>TIFF Compression Type</source>
        <translation>Compression TIFF</translation>
    </message>
</context>
<context>
    <name>InfoWindow</name>
    <message>
        <source>Click to visit out site!</source>
        <translation>Cliquez pour visiter notre site&#x202f;!</translation>
    </message>
</context>
<context>
    <name>Menus</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>&amp;Ouvrir…</translation>
    </message>
    <message>
        <source>Open &amp;With Transition...</source>
        <translation>Ouvrir avec &amp;transition…</translation>
    </message>
    <message>
        <source>&amp;Revert</source>
        <translation>&amp;Revenir à l’original</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Enregistrer</translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation>Enregistrer &amp;sous…</translation>
    </message>
    <message>
        <source>&amp;Use Save Directory for Source Images</source>
        <translation>&amp;Utiliser le dossier d’enregistrement pour les images sources</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Affichage</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Annuler</translation>
    </message>
    <message>
        <source>Toggle &amp;Full Screen Mode</source>
        <translation>Basculer en mode &amp;plein écran</translation>
    </message>
    <message>
        <source>Use &amp;Transitions</source>
        <translation>Utiliser les &amp;transitions</translation>
    </message>
    <message>
        <source>Show &amp;Outlines</source>
        <translation>Afficher les &amp;contours</translation>
    </message>
    <message>
        <source>Slideshow &amp;Sequential</source>
        <translation>Diaporama &amp;séquentiel</translation>
    </message>
    <message>
        <source>Slideshow &amp;Random</source>
        <translation>Diaporama a&amp;léatoire</translation>
    </message>
    <message>
        <source>&amp;Automatic CT Strategies</source>
        <translation>Stratégies CT a&amp;utomatiques</translation>
    </message>
    <message>
        <source>&amp;Creative Tessival Strategies</source>
        <translation>&amp;Stratégies créatives Tessival</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>Aid&amp;e</translation>
    </message>
    <message>
        <source>&amp;Quick Start Info...</source>
        <translation>&amp;Démarrage rapide…</translation>
    </message>
    <message>
        <source>&amp;Help...</source>
        <translation>&amp;Aide…</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>À &amp;propos de VELDRA…</translation>
    </message>
    <message>
        <source>&amp;Minimize</source>
        <translation>&amp;Réduire</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>The picture could not be opened: %1 (%2)</source>
        <translation>L’image n’a pas pu être ouverte&#xa0;: %1 (%2)</translation>
    </message>
    <message>
        <source>The picture could not be saved as %1</source>
        <translation>L’image n’a pas pu être enregistrée sous %1</translation>
    </message>
    <message>
        <source>The picture could not be saved as %1: %2</source>
        <translation>L’image n’a pas pu être enregistrée sous %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>The picture could not be saved as %1: the program writes no &quot;%2&quot; files</source>
        <translation>L’image n’a pas pu être enregistrée sous %1&#xa0;: le programme n’écrit pas de fichiers «&#xa0;%2&#xa0;»</translation>
    </message>
    <message>
        <source>VELDRA logo on</source>
        <translation>Logo VELDRA activé</translation>
    </message>
    <message>
        <source>VELDRA logo off</source>
        <translation>Logo VELDRA désactivé</translation>
    </message>
    <message>
        <source>No images have been saved for the Slideshow!</source>
        <translation>Aucune image n’a encore été enregistrée pour le diaporama&#x202f;!</translation>
    </message>
    <message>
        <source>No stencil pictures are installed, and strategies 07, 08 and 09 need one. Pictures in %1 serve as stencils.</source>
        <translation>Aucune image de pochoir n’est installée, et les stratégies 07, 08 et 09 en ont besoin. Les images placées dans %1 servent de pochoirs.</translation>
    </message>
    <message>
        <source>The stencil picture %1 could not be read; the picture stays as it was.</source>
        <translation>L’image de pochoir %1 n’a pas pu être lue&#x202f;; l’image reste telle qu’elle était.</translation>
    </message>
    <message>
        <source>Not a Bitmap File!</source>
        <translation>Ce n’est pas un fichier bitmap&#x202f;!</translation>
    </message>
    <message>
        <source>Unsupported Bitmap File!</source>
        <translation>Fichier bitmap non pris en charge&#x202f;!</translation>
    </message>
    <message>
        <source>Image creation failure!</source>
        <translation>Échec de la création de l’image&#x202f;!</translation>
    </message>
    <message>
        <source>JPEG Library Error</source>
        <translation>Erreur de la bibliothèque JPEG</translation>
    </message>
    <message>
        <source>Targa File Error</source>
        <translation>Erreur de fichier Targa</translation>
    </message>
    <message>
        <source>Targa: the file ends early</source>
        <translation>Targa&#xa0;: le fichier se termine trop tôt</translation>
    </message>
    <message>
        <source>Targa: invalid or unsupported header</source>
        <translation>Targa&#xa0;: en-tête non valide ou non pris en charge</translation>
    </message>
    <message>
        <source>Targa: unsupported colour map</source>
        <translation>Targa&#xa0;: table de couleurs non prise en charge</translation>
    </message>
    <message>
        <source>Targa: unsupported colour type (greyscale)</source>
        <translation>Targa&#xa0;: type de couleur non pris en charge (niveaux de gris)</translation>
    </message>
    <message>
        <source>The settings file %1 is too large to be the program&apos;s own (%2 bytes); it was set aside as %3 and the default settings are used.</source>
        <translation>Le fichier de réglages %1 est trop volumineux pour être celui du programme (%2 octets)&#x202f;; il a été mis de côté sous le nom %3 et les réglages par défaut sont utilisés.</translation>
    </message>
</context>
<context>
    <name>QuickStart</name>
    <message>
        <source>Open an image and press %1</source>
        <translation>Ouvrez une image, puis %1</translation>
    </message>
    <message>
        <source>to toggle Full Screen mode</source>
        <translation>pour le plein écran</translation>
    </message>
    <message>
        <source>Type a number between 01 - 14</source>
        <translation>Tapez un nombre de 01 à 14</translation>
    </message>
    <message>
        <source>%1 = AutoMode</source>
        <translation>%1 = mode auto</translation>
    </message>
    <message>
        <source>Single tap %1 Bar = Pause</source>
        <translation>%1 une fois = pause</translation>
    </message>
    <message>
        <source>Double tap %1 Bar = Stop</source>
        <translation>%1 deux fois = arrêt</translation>
    </message>
    <message>
        <source>All Arrow Keys = Mirrors</source>
        <translation>Flèches = miroirs</translation>
    </message>
    <message>
        <source>Right mouse click = Options</source>
        <translation>Clic droit = options</translation>
    </message>
    <message>
        <source>Starting the Tessival Duvuzizov</source>
        <translation>Lancer Tessival Duvuzizov</translation>
    </message>
    <message>
        <source>Version 1.8</source>
        <translation>Version 1.8</translation>
    </message>
    <message>
        <source>Fine Art from any image!</source>
        <translation>L’art de toute image&#x202f;!</translation>
    </message>
    <message>
        <source>Don&apos;t show</source>
        <translation>Masquer</translation>
    </message>
    <message>
        <source>See</source>
        <translation>Voir</translation>
    </message>
    <message>
        <source>HELP</source>
        <translation>AIDE</translation>
    </message>
    <message>
        <source>for more info</source>
        <translation>pour plus</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>TInfoWindow</name>
    <message>
        <source>The help page cannot be shown: %1 is missing.</source>
        <translation>La page d’aide ne peut pas être affichée&#xa0;: %1 est introuvable.</translation>
    </message>
    <message>
        <source>No program could be started to show the help page.

Open %1 in a web browser to read it.</source>
        <translation>Aucun programme n’a pu être lancé pour afficher la page d’aide.

Ouvrez %1 dans un navigateur web pour la lire.</translation>
    </message>
    <message>
        <source>VELDRA logo</source>
        <translation>Logo VELDRA</translation>
    </message>
    <message>
        <source>Opens the help page</source>
        <translation>Ouvre la page d’aide</translation>
    </message>
</context>
<context>
    <name>TOpenImgDlg</name>
    <message>
        <source>Preview</source>
        <translation>Aperçu</translation>
    </message>
    <message>
        <source>Previewed file</source>
        <translation>Fichier en aperçu</translation>
    </message>
    <message>
        <source>Preview picture</source>
        <translation>Image d’aperçu</translation>
    </message>
    <message>
        <source>Picture size</source>
        <translation>Taille de l’image</translation>
    </message>
</context>
<context>
    <name>TSaveImgDlg</name>
    <message>
        <source>Default image format</source>
        <translation>Format d’image par défaut</translation>
    </message>
</context>
<context>
    <name>TVDStartInfo</name>
    <message>
        <source>Keys</source>
        <translation>Touches</translation>
    </message>
</context>
<context>
    <name>TVeldraWind</name>
    <message>
        <source>Menu bar</source>
        <translation>Barre de menus</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>Menu</translation>
    </message>
</context>
<context>
    <name>VeldraApplication</name>
    <message>
        <source>Unknown error</source>
        <translation>Erreur inconnue</translation>
    </message>
</context>
<context>
    <name>VeldraCanvas</name>
    <message>
        <source>The picture and what the strategies make of it; the right mouse button or the Menu key opens the menu</source>
        <translation>L’image et ce que les stratégies en font&#x202f;; le bouton droit de la souris ou la touche Menu ouvre le menu</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>CAboutDlg</name>
    <message>
        <source>About Vistrel</source>
        <translation>Über Vistrel</translation>
    </message>
</context>
<context>
    <name>CAddressDlg</name>
    <message>
        <source>Please enter the IP address of the camera</source>
        <translation>Bitte die IP-Adresse der Kamera eingeben</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>IP-Adresse</translation>
    </message>
    <message>
        <source>%1 is not a valid entry. Please specify a value between 0 and 255.</source>
        <translation>%1 ist keine gültige Eingabe. Bitte einen Wert zwischen 0 und 255 angeben.</translation>
    </message>
    <message>
        <source>IP Address, part %1 of 4</source>
        <translation>IP-Adresse, Teil %1 von 4</translation>
    </message>
</context>
<context>
    <name>CAttrTreeView</name>
    <message>
        <source>Attributes</source>
        <translation>Attribute</translation>
    </message>
    <message>
        <source>Values</source>
        <translation>Werte</translation>
    </message>
</context>
<context>
    <name>CCtrlFrame</name>
    <message>
        <source>Failed to get info on the attribute</source>
        <translation>Angaben zum Attribut nicht lesbar</translation>
    </message>
    <message>
        <source>Failed to create attribute edition field</source>
        <translation>Eingabefeld für das Attribut nicht erzeugt</translation>
    </message>
    <message>
        <source>Some side effects have made this attribute invalid.</source>
        <translation>Nebenwirkungen haben dieses Attribut ungültig gemacht.</translation>
    </message>
    <message>
        <source>Failed to get the new value</source>
        <translation>Neuer Wert nicht lesbar</translation>
    </message>
    <message>
        <source>Failed to run the command</source>
        <translation>Befehl nicht ausgeführt</translation>
    </message>
    <message>
        <source>Failed to write value</source>
        <translation>Wert nicht geschrieben</translation>
    </message>
</context>
<context>
    <name>CEventsFrame</name>
    <message>
        <source>Resume</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
</context>
<context>
    <name>CEventsView</name>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Save log...</source>
        <translation>Speichern...</translation>
    </message>
    <message>
        <source>Auto-scroll</source>
        <translation>Mitlaufen</translation>
    </message>
    <message>
        <source>Events</source>
        <translation>Ereignisse</translation>
    </message>
</context>
<context>
    <name>CFinderFrame</name>
    <message>
        <source>Streaming error detected</source>
        <translation>Fehler im Bildstrom</translation>
    </message>
    <message>
        <source>Failed to talk to the camera</source>
        <translation>Keine Verbindung zur Kamera</translation>
    </message>
    <message>
        <source>Camera is not in IDLE mode</source>
        <translation>Die Kamera ist nicht im Ruhezustand</translation>
    </message>
    <message>
        <source>Another application controls this camera, so it cannot stream here</source>
        <translation>Ein anderes Programm steuert diese Kamera, daher kann sie hier keine Bilder senden</translation>
    </message>
    <message>
        <source>Failed to start continuous capture</source>
        <translation>Fortlaufende Aufnahme nicht gestartet</translation>
    </message>
    <message>
        <source>Incorrect frame size</source>
        <translation>Falsche Bildgröße</translation>
    </message>
    <message>
        <source>Failed to allocate the buffers</source>
        <translation>Puffer nicht angelegt</translation>
    </message>
    <message>
        <source>Some error occured when starting acquisition</source>
        <translation>Fehler beim Start der Aufnahme</translation>
    </message>
    <message>
        <source>Some error occured when enqueuing frames</source>
        <translation>Fehler beim Einreihen der Bilder</translation>
    </message>
    <message>
        <source>No frames since %1</source>
        <translation>Keine Bilder seit %1</translation>
    </message>
    <message>
        <source>Failed to save the grabbed frame!</source>
        <translation>Das Bild wurde nicht gespeichert!</translation>
    </message>
    <message>
        <source>Sorry, YUV formated frame cannot be saved.</source>
        <translation>Bilder im YUV-Format lassen sich nicht speichern.</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Speichern unter</translation>
    </message>
    <message>
        <source>BMP Files (*.bmp)</source>
        <translation>BMP-Dateien (*.bmp)</translation>
    </message>
    <message>
        <source>TIFF Files (*.tif)</source>
        <translation>TIFF-Dateien (*.tif)</translation>
    </message>
    <message>
        <source>Packet size</source>
        <translation>Paketgröße</translation>
    </message>
    <message>
        <source>Share the link&apos;s bandwidth</source>
        <translation>Die Bandbreite der Verbindung teilen</translation>
    </message>
    <message>
        <source>%1 of the %2 cameras on %3 capped at %4 MB/s each</source>
        <translation>%1 der %2 Kameras an %3 auf je %4 MB/s begrenzt</translation>
    </message>
    <message>
        <source>Largest the network carries</source>
        <translation>Die größte, die das Netz trägt</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 Byte</translation>
    </message>
    <message>
        <source>%1: %2 streams, %3 of %4 MB/s</source>
        <translation>%1: %2 Bildströme, %3 von %4 MB/s</translation>
    </message>
    <message>
        <source>%1: %2 streams, %3 MB/s</source>
        <translation>%1: %2 Bildströme, %3 MB/s</translation>
    </message>
</context>
<context>
    <name>CHelpDlg</name>
    <message>
        <source>Vistrel Help</source>
        <translation>Vistrel-Hilfe</translation>
    </message>
    <message>
        <source>Help text</source>
        <translation>Hilfetext</translation>
    </message>
</context>
<context>
    <name>CHistFrame</name>
    <message>
        <source>Log scale</source>
        <translation>Logarithmische Skala</translation>
    </message>
    <message>
        <source>Show min, max and mean</source>
        <translation>Minimum, Maximum und Mittel zeigen</translation>
    </message>
</context>
<context>
    <name>CHistView</name>
    <message>
        <source>min %1 max %2 mean %3</source>
        <translation>Min. %1 Max. %2 Mittel %3</translation>
    </message>
    <message>
        <source>Histogram</source>
        <translation>Histogramm</translation>
    </message>
</context>
<context>
    <name>CImageView</name>
    <message>
        <source>, shown %1</source>
        <translation>, gezeigt %1</translation>
    </message>
    <message>
        <source>, shown R %1 G %2 B %3</source>
        <translation>, gezeigt R %1 G %2 B %3</translation>
    </message>
    <message>
        <source>Live picture</source>
        <translation>Livebild</translation>
    </message>
</context>
<context>
    <name>CInfoView</name>
    <message>
        <source>Unique ID :</source>
        <translation>Kennung :</translation>
    </message>
    <message>
        <source>Serial Number :</source>
        <translation>Seriennummer :</translation>
    </message>
    <message>
        <source>Part Number :</source>
        <translation>Teilenummer :</translation>
    </message>
    <message>
        <source>Interface Type :</source>
        <translation>Schnittstelle :</translation>
    </message>
    <message>
        <source>Interface ID :</source>
        <translation>Schnittst.-ID :</translation>
    </message>
</context>
<context>
    <name>CIpConfigDlg</name>
    <message>
        <source>MAC address</source>
        <translation>MAC-Adresse</translation>
    </message>
    <message>
        <source>Interface</source>
        <translation>Schnittstelle</translation>
    </message>
    <message>
        <source>Current address</source>
        <translation>Aktuelle Adresse</translation>
    </message>
    <message>
        <source>Subnet mask</source>
        <translation>Subnetzmaske</translation>
    </message>
    <message>
        <source>Default gateway</source>
        <translation>Standard-Gateway</translation>
    </message>
    <message>
        <source>Schemes on</source>
        <translation>Verfahren an</translation>
    </message>
    <message>
        <source>Reached</source>
        <translation>Erreichbar</translation>
    </message>
    <message>
        <source>Link-local only</source>
        <translation>Nur Link-local</translation>
    </message>
    <message>
        <source>Persistent address</source>
        <translation>Feste Adresse</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>Maske</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>Gateway</translation>
    </message>
    <message>
        <source>IP configuration - %1</source>
        <translation>IP-Einstellungen - %1</translation>
    </message>
    <message>
        <source>Temporary address (until the camera restarts)</source>
        <translation>Vorläufige Adresse (bis zum Neustart der Kamera)</translation>
    </message>
    <message>
        <source>Force IP</source>
        <translation>IP erzwingen</translation>
    </message>
    <message>
        <source>Persistent configuration (from the next start)</source>
        <translation>Feste Einstellungen (ab dem nächsten Start)</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Übernehmen</translation>
    </message>
    <message>
        <source>Asking the camera...</source>
        <translation>Kamera wird gefragt...</translation>
    </message>
    <message>
        <source>The camera does not answer on any interface of this host.</source>
        <translation>Die Kamera antwortet an keiner Schnittstelle dieses Rechners.</translation>
    </message>
    <message>
        <source>Another host controls the camera: its persistent settings can change only once that host lets go of it.</source>
        <translation>Ein anderer Rechner steuert die Kamera: ihre festen Einstellungen lassen sich erst ändern, wenn er sie freigibt.</translation>
    </message>
    <message>
        <source>Give the camera a temporary address on %1 first; its persistent settings need this host to reach it.</source>
        <translation>Der Kamera zuerst eine vorläufige Adresse in %1 geben; für ihre festen Einstellungen muss dieser Rechner sie erreichen.</translation>
    </message>
    <message>
        <source>The camera&apos;s persistent settings cannot be read : %1</source>
        <translation>Die festen Einstellungen der Kamera sind nicht lesbar : %1</translation>
    </message>
    <message>
        <source>unavailable</source>
        <translation>nicht verfügbar</translation>
    </message>
    <message>
        <source>none</source>
        <translation>keine</translation>
    </message>
    <message>
        <source>yes, through %1</source>
        <translation>ja, über %1</translation>
    </message>
    <message>
        <source>no</source>
        <translation>nein</translation>
    </message>
    <message>
        <source>Cannot tell whether %1 is free : %2</source>
        <translation>Ob %1 frei ist, lässt sich nicht feststellen : %2</translation>
    </message>
    <message>
        <source>%1 is in use on %2: a camera or another host answers there.</source>
        <translation>%1 ist in %2 belegt: eine Kamera oder ein anderer Rechner antwortet dort.</translation>
    </message>
    <message>
        <source>The camera is open here: close its windows first, as it is lost with its old address.</source>
        <translation>Die Kamera ist hier geöffnet: zuerst ihre Fenster schließen, denn mit der alten Adresse geht sie verloren.</translation>
    </message>
    <message>
        <source>Another host controls the camera: its address can change only once that host lets go of it.</source>
        <translation>Ein anderer Rechner steuert die Kamera: ihre Adresse lässt sich erst ändern, wenn er sie freigibt.</translation>
    </message>
    <message>
        <source>The camera did not acknowledge %1.</source>
        <translation>Die Kamera hat %1 nicht bestätigt.</translation>
    </message>
    <message>
        <source>The camera refused %1 : %2</source>
        <translation>Die Kamera hat %1 abgelehnt : %2</translation>
    </message>
    <message>
        <source>The camera answers at %1 until it restarts.</source>
        <translation>Die Kamera antwortet bis zu ihrem Neustart unter %1.</translation>
    </message>
    <message>
        <source>Failed to write the persistent settings : %1</source>
        <translation>Feste Einstellungen nicht geschrieben : %1</translation>
    </message>
    <message>
        <source>From its next start the camera takes the persistent address %1.</source>
        <translation>Ab dem nächsten Start nimmt die Kamera die feste Adresse %1.</translation>
    </message>
    <message>
        <source>From its next start the camera asks DHCP for its address, and takes a link-local one when none comes.</source>
        <translation>Ab dem nächsten Start fragt die Kamera per DHCP nach ihrer Adresse und nimmt eine Link-local-Adresse, wenn keine kommt.</translation>
    </message>
    <message>
        <source>From its next start the camera takes a link-local address.</source>
        <translation>Ab dem nächsten Start nimmt die Kamera eine Link-local-Adresse.</translation>
    </message>
</context>
<context>
    <name>CListFrame</name>
    <message>
        <source>Cameras</source>
        <translation>Kameras</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>Rechner</translation>
    </message>
    <message>
        <source>IP configuration...</source>
        <translation>IP-Einstellungen...</translation>
    </message>
    <message>
        <source>Set the selected GigE Vision camera&apos;s IP address</source>
        <translation>Die IP-Adresse der gewählten GigE-Vision-Kamera einstellen</translation>
    </message>
    <message>
        <source>Interface: </source>
        <translation>Schnittstelle: </translation>
    </message>
    <message>
        <source>IP address: </source>
        <translation>IP-Adresse: </translation>
    </message>
    <message>
        <source>&quot;IP configuration...&quot; in its menu gives it an address here.</source>
        <translation>&quot;IP-Einstellungen...&quot; in ihrem Menü gibt ihr hier eine Adresse.</translation>
    </message>
    <message>
        <source>closed</source>
        <translation>geschlossen</translation>
    </message>
    <message>
        <source>open, read-only</source>
        <translation>offen, nur lesend</translation>
    </message>
    <message>
        <source>open</source>
        <translation>offen</translation>
    </message>
    <message>
        <source>, streaming</source>
        <translation>, sendet Bilder</translation>
    </message>
    <message>
        <source>State: </source>
        <translation>Zustand: </translation>
    </message>
    <message>
        <source>You must select a camera first.</source>
        <translation>Bitte zuerst eine Kamera wählen.</translation>
    </message>
    <message>
        <source>Sorry, no such camera was detected.</source>
        <translation>Unter dieser Adresse wurde keine Kamera gefunden.</translation>
    </message>
    <message>
        <source>More buttons</source>
        <translation>Weitere Knöpfe</translation>
    </message>
</context>
<context>
    <name>CMainFrame</name>
    <message>
        <source>Vistrel &amp;Help</source>
        <translation>Vistrel-&amp;Hilfe</translation>
    </message>
    <message>
        <source>Close &amp;window</source>
        <translation>Fenster &amp;schließen</translation>
    </message>
    <message>
        <source>Vistrel</source>
        <translation>Vistrel</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Bereit</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>Save next frame</source>
        <translation>Nächstes Bild speichern</translation>
    </message>
    <message>
        <source>&amp;About ...</source>
        <translation>&amp;Über ...</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>&amp;Window</source>
        <translation>&amp;Fenster</translation>
    </message>
    <message>
        <source>&amp;Cascade</source>
        <translation>Ü&amp;berlappend</translation>
    </message>
    <message>
        <source>&amp;Tile</source>
        <translation>&amp;Nebeneinander</translation>
    </message>
    <message>
        <source>Cameras</source>
        <translation>Kameras</translation>
    </message>
    <message>
        <source>Close all windows of the active camera</source>
        <translation>Alle Fenster der aktiven Kamera schließen</translation>
    </message>
    <message>
        <source>Failed to create the list window</source>
        <translation>Die Kameraliste wurde nicht erzeugt</translation>
    </message>
    <message>
        <source>Give it an address this host can reach?</source>
        <translation>Ihr eine Adresse geben, die dieser Rechner erreicht?</translation>
    </message>
    <message>
        <source>IP configuration...</source>
        <translation>IP-Einstellungen...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>CRecordDlg</name>
    <message>
        <source>Record</source>
        <translation>Aufnehmen</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>Durchsuchen...</translation>
    </message>
    <message>
        <source>Stop after</source>
        <translation>Anhalten nach</translation>
    </message>
    <message>
        <source>frames</source>
        <translation>Bildern</translation>
    </message>
    <message>
        <source>seconds</source>
        <translation>Sekunden</translation>
    </message>
    <message>
        <source>Record into the folder</source>
        <translation>In diesen Ordner aufnehmen</translation>
    </message>
</context>
<context>
    <name>CSaveFrameDlg</name>
    <message>
        <source>Click on &apos;Save&apos; when ready ...</source>
        <translation>Zum Speichern &apos;Bild speichern&apos; klicken ...</translation>
    </message>
    <message>
        <source>Waiting for a frame ...</source>
        <translation>Warten auf ein Bild ...</translation>
    </message>
    <message>
        <source>Save frame</source>
        <translation>Bild speichern</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Save next frame ...</source>
        <translation>Nächstes Bild speichern ...</translation>
    </message>
</context>
<context>
    <name>CSerialFrame</name>
    <message>
        <source>This camera has no serial port.</source>
        <translation>Diese Kamera hat keine serielle Schnittstelle.</translation>
    </message>
    <message>
        <source>Connected.</source>
        <translation>Verbunden.</translation>
    </message>
    <message>
        <source>Not connected.</source>
        <translation>Nicht verbunden.</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>Odd</source>
        <translation>Ungerade</translation>
    </message>
    <message>
        <source>Even</source>
        <translation>Gerade</translation>
    </message>
    <message>
        <source>5 bits</source>
        <translation>5 Bit</translation>
    </message>
    <message>
        <source>6 bits</source>
        <translation>6 Bit</translation>
    </message>
    <message>
        <source>7 bits</source>
        <translation>7 Bit</translation>
    </message>
    <message>
        <source>8 bits</source>
        <translation>8 Bit</translation>
    </message>
    <message>
        <source>1 bit</source>
        <translation>1 Bit</translation>
    </message>
    <message>
        <source>1.5 bits</source>
        <translation>1,5 Bit</translation>
    </message>
    <message>
        <source>2 bits</source>
        <translation>2 Bit</translation>
    </message>
</context>
<context>
    <name>CSerialView</name>
    <message>
        <source>Baud rate</source>
        <translation>Baudrate</translation>
    </message>
    <message>
        <source>Parity</source>
        <translation>Parität</translation>
    </message>
    <message>
        <source>Character length</source>
        <translation>Zeichenlänge</translation>
    </message>
    <message>
        <source>Stop bits</source>
        <translation>Stoppbits</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Trennen</translation>
    </message>
    <message>
        <source>Save log...</source>
        <translation>Speichern...</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Senden</translation>
    </message>
    <message>
        <source>Sent and received lines</source>
        <translation>Gesendete und empfangene Zeilen</translation>
    </message>
    <message>
        <source>Line to send</source>
        <translation>Zu sendende Zeile</translation>
    </message>
</context>
<context>
    <name>CValueView</name>
    <message>
        <source>Apply</source>
        <translation>Übernehmen</translation>
    </message>
    <message>
        <source>Write the value to the camera</source>
        <translation>Den Wert in die Kamera schreiben</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>Neu lesen</translation>
    </message>
    <message>
        <source>Read the value from the camera again</source>
        <translation>Den Wert erneut aus der Kamera lesen</translation>
    </message>
</context>
<context>
    <name>CameraApp</name>
    <message>
        <source>Error!</source>
        <translation>Fehler!</translation>
    </message>
    <message>
        <source>The Corvane API failed to be initialised!</source>
        <translation>Die Corvane-Schnittstelle ließ sich nicht starten!</translation>
    </message>
    <message>
        <source>You need to start streaming from one of the open camera to use this tool.</source>
        <translation>Dieses Werkzeug braucht den Bildstrom einer der offenen Kameras.</translation>
    </message>
</context>
<context>
    <name>CameraRegistry</name>
    <message>
        <source>Failed to get camera&apos;s info</source>
        <translation>Angaben zur Kamera nicht lesbar</translation>
    </message>
    <message>
        <source>Another application holds this camera, so it cannot be opened here</source>
        <translation>Ein anderes Programm hält diese Kamera, daher lässt sie sich hier nicht öffnen</translation>
    </message>
    <message>
        <source>Failed to open the camera</source>
        <translation>Die Kamera ließ sich nicht öffnen</translation>
    </message>
</context>
<context>
    <name>CameraSetup</name>
    <message>
        <source>Failed to read the setup file %1: %2</source>
        <translation>Die Einstellungsdatei %1 ist nicht lesbar: %2</translation>
    </message>
    <message>
        <source>it is not a file</source>
        <translation>sie ist keine Datei</translation>
    </message>
    <message>
        <source>it is larger than %1 KiB, far more than a camera&apos;s setup</source>
        <translation>sie ist größer als %1 KiB, weit mehr als die Einstellungen einer Kamera</translation>
    </message>
    <message>
        <source>it is UTF-16 text that does not decode</source>
        <translation>sie ist UTF-16-Text, der sich nicht entschlüsseln lässt</translation>
    </message>
    <message>
        <source>it could not be read within %1 s</source>
        <translation>sie ließ sich nicht binnen %1 s lesen</translation>
    </message>
    <message>
        <source>not an unsigned 32-bit number</source>
        <translation>keine vorzeichenlose 32-Bit-Zahl</translation>
    </message>
    <message>
        <source>not a signed 64-bit number</source>
        <translation>keine vorzeichenbehaftete 64-Bit-Zahl</translation>
    </message>
    <message>
        <source>not a number a 32-bit float holds</source>
        <translation>keine Zahl, die eine 32-Bit-Gleitkommazahl fasst</translation>
    </message>
    <message>
        <source>neither True nor False</source>
        <translation>weder True noch False</translation>
    </message>
    <message>
        <source>%1: %2 of %3 lines applied.</source>
        <translation>%1: %2 von %3 Zeilen übernommen.</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>und %1 weitere</translation>
    </message>
    <message>
        <source> %1 lines of read-only attributes were skipped: %2.</source>
        <translation> %1 Zeilen mit nur lesbaren Attributen wurden übersprungen: %2.</translation>
    </message>
    <message>
        <source>

Lines not applied, or made invalid by a later one:</source>
        <translation>

Nicht übernommene oder von einer späteren ungültig gemachte Zeilen:</translation>
    </message>
    <message>
        <source>
Line %1, &quot;%2&quot;: %3</source>
        <translation>
Zeile %1, &quot;%2&quot;: %3</translation>
    </message>
    <message>
        <source>
... and %1 more.</source>
        <translation>
... und %1 weitere.</translation>
    </message>
</context>
<context>
    <name>FrameRecorder</name>
    <message>
        <source>The recording folder is gone: %1</source>
        <translation>Der Aufnahmeordner ist verschwunden: %1</translation>
    </message>
    <message>
        <source>The recording folder cannot be written: %1</source>
        <translation>In den Aufnahmeordner lässt sich nicht schreiben: %1</translation>
    </message>
    <message>
        <source>The disk is full: %1</source>
        <translation>Der Datenträger ist voll: %1</translation>
    </message>
    <message>
        <source>Failed to write a frame file in %1</source>
        <translation>Eine Bilddatei in %1 wurde nicht geschrieben</translation>
    </message>
    <message>
        <source>The recording folder does not exist: %1</source>
        <translation>Den Aufnahmeordner gibt es nicht: %1</translation>
    </message>
    <message>
        <source>Frames of %1 bytes are larger than the %2 MiB a recording may hold</source>
        <translation>Bilder von %1 Byte sind größer als die %2 MiB, die eine Aufnahme fassen darf</translation>
    </message>
    <message>
        <source>The recording was ended before all its frames were written</source>
        <translation>Die Aufnahme endete, bevor alle Bilder geschrieben waren</translation>
    </message>
    <message>
        <source>%1 frames written, %2 dropped</source>
        <translation>%1 Bilder geschrieben, %2 verworfen</translation>
    </message>
    <message>
        <source>Recording %1: %2</source>
        <translation>Aufnahme %1: %2</translation>
    </message>
    <message>
        <source>Writing the last %1 frames: %2</source>
        <translation>Die letzten %1 Bilder werden geschrieben: %2</translation>
    </message>
    <message>
        <source>Recorded: %1</source>
        <translation>Aufgenommen: %1</translation>
    </message>
    <message>
        <source>Recording stopped: %1</source>
        <translation>Aufnahme angehalten: %1</translation>
    </message>
</context>
<context>
    <name>IpEntry</name>
    <message>
        <source>&quot;%1&quot; is not an IPv4 address.</source>
        <translation>&quot;%1&quot; ist keine IPv4-Adresse.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a subnet mask.</source>
        <translation>&quot;%1&quot; ist keine Subnetzmaske.</translation>
    </message>
    <message>
        <source>%1 lies outside %2: this host could not reach the camera there.</source>
        <translation>%1 liegt außerhalb von %2: dieser Rechner könnte die Kamera dort nicht erreichen.</translation>
    </message>
    <message>
        <source>%1 is the %2 address of %3.</source>
        <translation>%1 ist die %2-Adresse von %3.</translation>
    </message>
    <message>
        <source>network</source>
        <translation>Netz</translation>
    </message>
    <message>
        <source>broadcast</source>
        <translation>Broadcast</translation>
    </message>
    <message>
        <source>%1 is this host&apos;s own address on %2.</source>
        <translation>%1 ist die eigene Adresse dieses Rechners in %2.</translation>
    </message>
    <message>
        <source>%1 is not a host address with the mask %2.</source>
        <translation>%1 ist mit der Maske %2 keine Rechneradresse.</translation>
    </message>
    <message>
        <source>The gateway %1 is not another host of the camera&apos;s subnet %2.</source>
        <translation>Das Gateway %1 ist kein anderer Rechner im Subnetz %2 der Kamera.</translation>
    </message>
</context>
<context>
    <name>LiveMenu</name>
    <message>
        <source>Save to disk ...</source>
        <translation>Speichern ...</translation>
    </message>
    <message>
        <source>as TIFF</source>
        <translation>als TIFF</translation>
    </message>
    <message>
        <source>as BMP</source>
        <translation>als BMP</translation>
    </message>
    <message>
        <source>Record...</source>
        <translation>Aufnehmen...</translation>
    </message>
    <message>
        <source>Color Interpolation</source>
        <translation>Farbinterpolation</translation>
    </message>
    <message>
        <source>Show ancillary data</source>
        <translation>Zusatzdaten zeigen</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Skalieren</translation>
    </message>
    <message>
        <source>Digital gain ...</source>
        <translation>Digitale Verstärkung ...</translation>
    </message>
    <message>
        <source>Show statistics</source>
        <translation>Statistik zeigen</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Vergrößern</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>Verkleinern</translation>
    </message>
    <message>
        <source>One to one</source>
        <translation>Eins zu eins</translation>
    </message>
    <message>
        <source>Fit</source>
        <translation>Einpassen</translation>
    </message>
    <message>
        <source>Full screen</source>
        <translation>Vollbild</translation>
    </message>
    <message>
        <source>Stop recording</source>
        <translation>Aufnahme beenden</translation>
    </message>
</context>
<context>
    <name>LiveStatistics</name>
    <message>
        <source>Received %1 fps</source>
        <translation>Empfangen %1 Bilder/s</translation>
    </message>
    <message>
        <source>shown %1 fps</source>
        <translation>gezeigt %1 Bilder/s</translation>
    </message>
    <message>
        <source>%1 MB/s</source>
        <translation>%1 MB/s</translation>
    </message>
    <message>
        <source>%1 incomplete</source>
        <translation>%1 unvollständig</translation>
    </message>
    <message>
        <source>%1 lost</source>
        <translation>%1 verloren</translation>
    </message>
    <message>
        <source>%1 dropped by the recorder</source>
        <translation>%1 bei der Aufnahme verworfen</translation>
    </message>
    <message>
        <source>%1-byte packets</source>
        <translation>Pakete von %1 Byte</translation>
    </message>
</context>
<context>
    <name>LogFile</name>
    <message>
        <source>Save log ...</source>
        <translation>Protokoll speichern ...</translation>
    </message>
    <message>
        <source>TEXT Files (*.txt)</source>
        <translation>Textdateien (*.txt)</translation>
    </message>
    <message>
        <source>Failed to save the log: %1</source>
        <translation>Das Protokoll wurde nicht gespeichert: %1</translation>
    </message>
</context>
<context>
    <name>LossExplanation</name>
    <message>
        <source>The camera sends packets of %1 bytes, larger than the %2-byte MTU of %3, so they are dropped: lower the camera&apos;s packet size, or raise the MTU (ip link set %3 mtu 9000) where the network carries jumbo frames.</source>
        <translation>Die Kamera sendet Pakete von %1 Byte, größer als die MTU von %2 Byte an %3, daher werden sie verworfen: die Paketgröße der Kamera senken oder, wo das Netz Jumbo-Frames trägt, die MTU erhöhen (ip link set %3 mtu 9000).</translation>
    </message>
    <message>
        <source>, and the kernel dropped %1 packets for want of room</source>
        <translation>, und der Kernel hat mangels Platz %1 Pakete verworfen</translation>
    </message>
    <message>
        <source>The stream&apos;s socket receive buffer holds %1 KiB, less than a frame&apos;s burst of %2 KiB%3: raise the limit (now %4 KiB) with sysctl -w net.core.rmem_max=%5.</source>
        <translation>Der Empfangspuffer des Bildstroms fasst %1 KiB, weniger als die %2 KiB eines Bildes%3: die Grenze (jetzt %4 KiB) mit sysctl -w net.core.rmem_max=%5 erhöhen.</translation>
    </message>
    <message>
        <source> with the other cameras&apos; %1 MB/s</source>
        <translation> mit den %1 MB/s der anderen Kameras</translation>
    </message>
    <message>
        <source>The camera sends %1 MB/s%2, more than %3 carries at %4 Mb/s (%5 MB/s): lower the frame rate or the image size, or cap the camera&apos;s rate (DeviceLinkThroughputLimit).</source>
        <translation>Die Kamera sendet %1 MB/s%2, mehr als %3 mit %4 Mb/s (%5 MB/s) trägt: Bildrate oder Bildgröße senken oder die Rate der Kamera begrenzen (DeviceLinkThroughputLimit).</translation>
    </message>
    <message>
        <source>%1 lost packets were asked for again and %2 came: the camera did not answer the resend requests (a firewall on the way, or a resend buffer too small for its rate).</source>
        <translation>%1 verlorene Pakete wurden neu angefordert und %2 kamen: die Kamera hat die Anforderungen nicht beantwortet (eine Firewall dazwischen oder ein für ihre Rate zu kleiner Wiederholpuffer).</translation>
    </message>
    <message>
        <source>%1 packets never came, and the camera does not send lost packets again: the cable, a switch or the network card lost them.</source>
        <translation>%1 Pakete kamen nie an, und die Kamera sendet verlorene Pakete nicht erneut: Kabel, Switch oder Netzwerkkarte haben sie verloren.</translation>
    </message>
    <message>
        <source>Frames came while no buffer was free for them: this host handed the buffers back too slowly.</source>
        <translation>Bilder kamen, während kein Puffer für sie frei war: dieser Rechner hat die Puffer zu langsam zurückgegeben.</translation>
    </message>
    <message>
        <source>Nothing on this host explains the lost frames: the camera or the network between lost them.</source>
        <translation>Nichts auf diesem Rechner erklärt die verlorenen Bilder: die Kamera oder das Netz dazwischen hat sie verloren.</translation>
    </message>
</context>
<context>
    <name>NetworkWords</name>
    <message>
        <source>%1 on %2</source>
        <translation>%1 an %2</translation>
    </message>
    <message>
        <source>This host has no network interface with an IPv4 address to reach the camera at %1.</source>
        <translation>Dieser Rechner hat keine Netzwerkschnittstelle mit IPv4-Adresse, um die Kamera unter %1 zu erreichen.</translation>
    </message>
    <message>
        <source>The camera&apos;s address %1 lies outside the subnets of this host&apos;s interfaces (%2), so this host cannot talk to it.</source>
        <translation>Die Adresse %1 der Kamera liegt außerhalb der Subnetze der Schnittstellen dieses Rechners (%2), daher kann er nicht mit ihr sprechen.</translation>
    </message>
    <message>
        <source>persistent address</source>
        <translation>feste Adresse</translation>
    </message>
    <message>
        <source>DHCP</source>
        <translation>DHCP</translation>
    </message>
    <message>
        <source>link-local</source>
        <translation>Link-local</translation>
    </message>
    <message>
        <source>none</source>
        <translation>keine</translation>
    </message>
</context>
<context>
    <name>RecordingClose</name>
    <message>
        <source>The recording still has %1 frames to write. Wait until they are written, or leave them unwritten?</source>
        <translation>Die Aufnahme hat noch %1 Bilder zu schreiben. Warten, bis sie geschrieben sind, oder sie ungeschrieben lassen?</translation>
    </message>
    <message>
        <source>Wait</source>
        <translation>Warten</translation>
    </message>
    <message>
        <source>Leave unwritten</source>
        <translation>Ungeschrieben lassen</translation>
    </message>
    <message>
        <source>Writing the recorded frames</source>
        <translation>Die aufgenommenen Bilder werden geschrieben</translation>
    </message>
    <message>
        <source>%1 recorded frames were not written.</source>
        <translation>%1 aufgenommene Bilder wurden nicht geschrieben.</translation>
    </message>
</context>
<context>
    <name>Vistrel</name>
    <message>
        <source>The following error occured</source>
        <translation>Folgender Fehler trat auf</translation>
    </message>
    <message>
        <source>Failed to open the camera</source>
        <translation>Die Kamera ließ sich nicht öffnen</translation>
    </message>
    <message>
        <source>You must be streaming from this camera before opening the histogram</source>
        <translation>Das Histogramm braucht den Bildstrom dieser Kamera</translation>
    </message>
    <message>
        <source>Error ...</source>
        <translation>Fehler ...</translation>
    </message>
    <message>
        <source>Warning ...</source>
        <translation>Warnung ...</translation>
    </message>
    <message>
        <source>Seek a camera by using its IP address</source>
        <translation>Eine Kamera über ihre IP-Adresse suchen</translation>
    </message>
    <message>
        <source>Export the camera setup to a text file</source>
        <translation>Die Einstellungen der Kamera in eine Textdatei schreiben</translation>
    </message>
    <message>
        <source>Load the camera&apos;s setup from a file</source>
        <translation>Die Einstellungen der Kamera aus einer Datei laden</translation>
    </message>
    <message>
        <source>Exporting camera setup ...</source>
        <translation>Kameraeinstellungen schreiben ...</translation>
    </message>
    <message>
        <source>TEXT Files (*.txt)</source>
        <translation>Textdateien (*.txt)</translation>
    </message>
    <message>
        <source>Loading camera setup ...</source>
        <translation>Kameraeinstellungen laden ...</translation>
    </message>
    <message>
        <source>TEXT Files (*.txt);;All Files (*)</source>
        <translation>Textdateien (*.txt);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>The camera is open for reading only: its setup cannot be loaded</source>
        <translation>Die Kamera ist nur lesend geöffnet: ihre Einstellungen lassen sich nicht laden</translation>
    </message>
    <message>
        <source>not a &quot;Name = Value&quot; line</source>
        <translation>keine Zeile der Form &quot;Name = Wert&quot;</translation>
    </message>
    <message>
        <source>a command, which has no value</source>
        <translation>ein Befehl, der keinen Wert hat</translation>
    </message>
    <message>
        <source>an attribute of a type without a value</source>
        <translation>ein Attribut einer Art ohne Wert</translation>
    </message>
    <message>
        <source>Some side effects have made this attribute invalid.</source>
        <translation>Nebenwirkungen haben dieses Attribut ungültig gemacht.</translation>
    </message>
    <message>
        <source>- Controls</source>
        <translation>- Steuerung</translation>
    </message>
    <message>
        <source>- Controls (RO)</source>
        <translation>- Steuerung (nur lesend)</translation>
    </message>
    <message>
        <source>- View</source>
        <translation>- Ansicht</translation>
    </message>
    <message>
        <source>- Information</source>
        <translation>- Angaben</translation>
    </message>
    <message>
        <source>- Histogram</source>
        <translation>- Histogramm</translation>
    </message>
    <message>
        <source>- Events</source>
        <translation>- Ereignisse</translation>
    </message>
    <message>
        <source>- SerialIO</source>
        <translation>- Seriell</translation>
    </message>
    <message>
        <source>Show camera&apos;s info</source>
        <translation>Angaben zur Kamera zeigen</translation>
    </message>
    <message>
        <source>Failed to create the info window</source>
        <translation>Das Angabenfenster wurde nicht erzeugt</translation>
    </message>
    <message>
        <source>Show camera&apos;s attributes</source>
        <translation>Die Attribute der Kamera zeigen</translation>
    </message>
    <message>
        <source>Failed to create the control window</source>
        <translation>Das Steuerfenster wurde nicht erzeugt</translation>
    </message>
    <message>
        <source>Show live view from the camera</source>
        <translation>Das Livebild der Kamera zeigen</translation>
    </message>
    <message>
        <source>Failed to create the live window</source>
        <translation>Das Livebild-Fenster wurde nicht erzeugt</translation>
    </message>
    <message>
        <source>Show camera&apos;s histogram</source>
        <translation>Das Histogramm der Kamera zeigen</translation>
    </message>
    <message>
        <source>Failed to create the histogram window</source>
        <translation>Das Histogrammfenster wurde nicht erzeugt</translation>
    </message>
    <message>
        <source>Show camera&apos;s events</source>
        <translation>Die Ereignisse der Kamera zeigen</translation>
    </message>
    <message>
        <source>Failed to create the events window</source>
        <translation>Das Ereignisfenster wurde nicht erzeugt</translation>
    </message>
    <message>
        <source>Access the camera&apos;s serial port</source>
        <translation>Die serielle Schnittstelle der Kamera nutzen</translation>
    </message>
    <message>
        <source>Failed to create the serial window</source>
        <translation>Das serielle Fenster wurde nicht erzeugt</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>ApplicationHeader</name>
    <message>
        <source>Fieldmate</source>
        <translation>Fieldmate</translation>
    </message>
</context>
<context>
    <name>CanvasItemDelegate</name>
    <message>
        <source>Free item</source>
        <translation>Freies Objekt</translation>
    </message>
</context>
<context>
    <name>ChooseColumnHeaders</name>
    <message>
        <source>Spreadsheet Options</source>
        <translation>Optionen der Tabellendatei</translation>
    </message>
    <message>
        <source>Additional options for the selected data source:</source>
        <translation>Weitere Optionen für die gewählte Datenquelle:</translation>
    </message>
    <message>
        <source>File Path:</source>
        <translation>Dateipfad:</translation>
    </message>
    <message>
        <source>Select Sheet:</source>
        <translation>Tabellenblatt wählen:</translation>
    </message>
    <message>
        <source>First row contains column headers</source>
        <translation>Erste Zeile enthält die Spaltenüberschriften</translation>
    </message>
    <message>
        <source>Delimiter:</source>
        <translation>Trennzeichen:</translation>
    </message>
    <message>
        <source>Comma ,</source>
        <translation>Komma ,</translation>
    </message>
    <message>
        <source>Semicolon ;</source>
        <translation>Semikolon ;</translation>
    </message>
    <message>
        <source>Tab</source>
        <translation>Tabulator</translation>
    </message>
    <message>
        <source>Pipe |</source>
        <translation>Senkrechter Strich |</translation>
    </message>
    <message>
        <source>Encoding:</source>
        <translation>Zeichensatz:</translation>
    </message>
    <message>
        <source>No rows to preview</source>
        <translation>Keine Zeilen zur Vorschau</translation>
    </message>
</context>
<context>
    <name>ChooseDataSourceOption</name>
    <message>
        <source>Data source to create</source>
        <translation>Anzulegende Datenquelle</translation>
    </message>
    <message>
        <source>Standard database</source>
        <translation>Standarddatenbank</translation>
    </message>
    <message>
        <source>Choose Data Source Option</source>
        <translation>Art der Datenquelle wählen</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>File Name:  </source>
        <translation>Dateiname:  </translation>
    </message>
    <message>
        <source>Create Data Source</source>
        <translation>Datenquelle anlegen</translation>
    </message>
    <message>
        <source>Create a &quot;Date &amp; Time&quot;, &quot;Sequence&quot;, &quot;Text List&quot;, &quot;Function&quot;,  or &quot;DSN&quot; (Data Source Name) data source.</source>
        <translation>Eine Datenquelle vom Typ „Datum &amp; Uhrzeit“, „Nummernfolge“, „Textliste“, „Funktion“ oder „DSN“ (ODBC-Datenquellenname) anlegen.</translation>
    </message>
    <message>
        <source>-- Choose Option --</source>
        <translation>-- Option wählen --</translation>
    </message>
    <message>
        <source>Sequence</source>
        <translation>Nummernfolge</translation>
    </message>
    <message>
        <source>Text List</source>
        <translation>Textliste</translation>
    </message>
    <message>
        <source>Date &amp; Time</source>
        <translation>Datum &amp; Uhrzeit</translation>
    </message>
    <message>
        <source>Function</source>
        <translation>Funktion</translation>
    </message>
    <message>
        <source>Add Existing Database</source>
        <translation>Vorhandene Datenbank hinzufügen</translation>
    </message>
    <message>
        <source>Add an &quot;ArcFlash&quot;, &quot;Chemicals&quot;, or &quot;NFPA/RTK&quot; database created by Markwell to use as data source.</source>
        <translation>Eine von Markwell erstellte Datenbank „ArcFlash“, „Chemicals“ oder „NFPA/RTK“ als Datenquelle hinzufügen.</translation>
    </message>
    <message>
        <source>Choose Option</source>
        <translation>Option wählen</translation>
    </message>
    <message>
        <source>ArcFlash</source>
        <translation>ArcFlash</translation>
    </message>
    <message>
        <source>Chemicals</source>
        <translation>Chemikalien</translation>
    </message>
    <message>
        <source>NFPA / RTK</source>
        <translation>NFPA / RTK</translation>
    </message>
    <message>
        <source>Select A File As Data Source</source>
        <translation>Datei als Datenquelle wählen</translation>
    </message>
    <message>
        <source>Choose the file to use as a data source.</source>
        <translation>Wählen Sie die Datei, die als Datenquelle dienen soll.</translation>
    </message>
    <message>
        <source>Choose File</source>
        <translation>Datei wählen</translation>
    </message>
    <message>
        <source>Select a File for the Data Source</source>
        <translation>Datei für die Datenquelle wählen</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>All Files</source>
        <translation>Alle Dateien</translation>
    </message>
    <message>
        <source>Databases</source>
        <translation>Datenbanken</translation>
    </message>
    <message>
        <source>Spreadsheets</source>
        <translation>Tabellendateien</translation>
    </message>
    <message>
        <source>Unable to open the selected file.</source>
        <translation>Die gewählte Datei lässt sich nicht öffnen.</translation>
    </message>
</context>
<context>
    <name>ChooseTables</name>
    <message>
        <source>Select the Table From the Database</source>
        <translation>Tabelle aus der Datenbank wählen</translation>
    </message>
    <message>
        <source>File Path:</source>
        <translation>Dateipfad:</translation>
    </message>
    <message>
        <source>Select a Table Name</source>
        <translation>Tabellennamen wählen</translation>
    </message>
    <message>
        <source>Columns Preview</source>
        <translation>Vorschau der Spalten</translation>
    </message>
</context>
<context>
    <name>CreateDataSourceDialog</name>
    <message>
        <source>Edit the Sequence Data Source: </source>
        <translation>Nummernfolge bearbeiten: </translation>
    </message>
    <message>
        <source>Edit the Date &amp; Time Data Source: </source>
        <translation>Datenquelle „Datum &amp; Uhrzeit“ bearbeiten: </translation>
    </message>
    <message>
        <source>Edit the Function Data Source: </source>
        <translation>Funktions-Datenquelle bearbeiten: </translation>
    </message>
    <message>
        <source>Edit the Text List Data Source: </source>
        <translation>Textliste bearbeiten: </translation>
    </message>
    <message>
        <source>Create a Sequence Data Source</source>
        <translation>Nummernfolge als Datenquelle anlegen</translation>
    </message>
    <message>
        <source>Create a Text List Data Source</source>
        <translation>Textliste als Datenquelle anlegen</translation>
    </message>
    <message>
        <source>Create a Date &amp; Time Data Source</source>
        <translation>Datenquelle „Datum &amp; Uhrzeit“ anlegen</translation>
    </message>
    <message>
        <source>Create A Function Data Source</source>
        <translation>Funktions-Datenquelle anlegen</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Data Source Selection Failed</source>
        <translation>Datenquelle konnte nicht gewählt werden</translation>
    </message>
    <message>
        <source>Unable to open the selected file.</source>
        <translation>Die gewählte Datei lässt sich nicht öffnen.</translation>
    </message>
</context>
<context>
    <name>CreateDateTimeDataSource</name>
    <message>
        <source>Create Date &amp; Time Data Source</source>
        <translation>Datenquelle „Datum &amp; Uhrzeit“ anlegen</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>Date Formats</source>
        <translation>Datumsformate</translation>
    </message>
    <message>
        <source>Time Formats</source>
        <translation>Uhrzeitformate</translation>
    </message>
</context>
<context>
    <name>CreateDsnDataSource</name>
    <message>
        <source>Create a Data Source Name Connection</source>
        <translation>Verbindung über einen Datenquellennamen (DSN) anlegen</translation>
    </message>
    <message>
        <source>Select DSN</source>
        <translation>DSN wählen</translation>
    </message>
    <message>
        <source>Connect to an ODBC datasource or a network hosted SQL database</source>
        <translation>Mit einer ODBC-Datenquelle oder einer SQL-Datenbank im Netzwerk verbinden</translation>
    </message>
    <message>
        <source>Select Option</source>
        <translation>Option wählen</translation>
    </message>
    <message>
        <source>Select a table or file from the connected DSN.</source>
        <translation>Wählen Sie eine Tabelle oder Datei aus der verbundenen DSN.</translation>
    </message>
</context>
<context>
    <name>CreateFunctionDataSource</name>
    <message>
        <source>Create A Function Data Source</source>
        <translation>Funktions-Datenquelle anlegen</translation>
    </message>
    <message>
        <source>Choose Function</source>
        <translation>Funktion wählen</translation>
    </message>
    <message>
        <source>Data Source Fields</source>
        <translation>Felder der Datenquellen</translation>
    </message>
    <message>
        <source>Function:</source>
        <translation>Funktion:</translation>
    </message>
    <message>
        <source>Preview:</source>
        <translation>Vorschau:</translation>
    </message>
</context>
<context>
    <name>CreateSequenceDataSource</name>
    <message>
        <source>Create Sequence Data Source</source>
        <translation>Nummernfolge anlegen</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>End</source>
        <translation>Ende</translation>
    </message>
    <message>
        <source>Step</source>
        <translation>Schrittweite</translation>
    </message>
    <message>
        <source>Zero Pad</source>
        <translation>Führende Nullen</translation>
    </message>
    <message>
        <source>Prefix</source>
        <translation>Präfix</translation>
    </message>
    <message>
        <source>Suffix</source>
        <translation>Suffix</translation>
    </message>
    <message>
        <source>Sequence Preview</source>
        <translation>Vorschau der Nummernfolge</translation>
    </message>
    <message>
        <source>Index</source>
        <translation>Nr.</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Wert</translation>
    </message>
</context>
<context>
    <name>CreateTextListDataSource</name>
    <message>
        <source>Create Text List Data Source</source>
        <translation>Textliste anlegen</translation>
    </message>
    <message>
        <source>Press Enter to Modify</source>
        <translation>Eingabetaste zum Ändern drücken</translation>
    </message>
    <message>
        <source>Data:</source>
        <translation>Daten:</translation>
    </message>
</context>
<context>
    <name>DSDeleteMessageDialog</name>
    <message>
        <source>Disconnect Data Source ?</source>
        <translation>Datenquelle trennen?</translation>
    </message>
    <message>
        <source>Please confirm that you want to disconnect the data source:</source>
        <translation>Bitte bestätigen Sie, dass Sie diese Datenquelle vom Etikett trennen möchten:</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Trennen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>All Datasources</source>
        <translation>Alle Datenquellen</translation>
    </message>
</context>
<context>
    <name>DSErrorMessageDialog</name>
    <message>
        <source>Unable to Create Connections</source>
        <translation>Verknüpfungen nicht möglich</translation>
    </message>
    <message>
        <source>The canvas does not contain any data-aware items. Please edit your canvas, then try again.</source>
        <translation>Das Etikett enthält keine Objekte, die mit Daten verknüpft werden können. Bitte bearbeiten Sie das Etikett und versuchen Sie es dann erneut.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>DSMainButtonsBox</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>DSMainContainer</name>
    <message>
        <source>All Datasources</source>
        <translation>Alle Datenquellen</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Data Source Edit Failed</source>
        <translation>Datenquelle konnte nicht geändert werden</translation>
    </message>
    <message>
        <source>The file you selected does not match the data source.
To change the data source fields, you must create a new data source.</source>
        <translation>Die gewählte Datei passt nicht zur Datenquelle.
Um die Felder der Datenquelle zu ändern, müssen Sie eine neue Datenquelle anlegen.</translation>
    </message>
    <message>
        <source>Please Wait</source>
        <translation>Bitte warten</translation>
    </message>
    <message>
        <source>Retrieving DSN fields.</source>
        <translation>Die Felder der DSN werden abgerufen.</translation>
    </message>
    <message>
        <source>Data Source Creation Failed</source>
        <translation>Datenquelle konnte nicht angelegt werden</translation>
    </message>
    <message>
        <source>The selected data source contains no fields.</source>
        <translation>Die gewählte Datenquelle enthält keine Felder.</translation>
    </message>
</context>
<context>
    <name>DSMainLeftSide</name>
    <message>
        <source>Data source filter</source>
        <translation>Datenquellenfilter</translation>
    </message>
    <message>
        <source>Edit the Path of the Data Source </source>
        <translation>Pfad der Datenquelle ändern </translation>
    </message>
    <message>
        <source>Spreadsheets</source>
        <translation>Tabellendateien</translation>
    </message>
    <message>
        <source>Databases</source>
        <translation>Datenbanken</translation>
    </message>
    <message>
        <source>Click to add a new data source.</source>
        <translation>Klicken, um eine neue Datenquelle hinzuzufügen.</translation>
    </message>
    <message>
        <source>Add Data Source</source>
        <translation>Datenquelle hinzufügen</translation>
    </message>
    <message>
        <source>Click on drop-down to filter, rename, edit or delete data sources.</source>
        <translation>Über die Auswahlliste Datenquellen filtern, umbenennen, bearbeiten oder löschen.</translation>
    </message>
    <message>
        <source>Find fields</source>
        <translation>Felder suchen</translation>
    </message>
</context>
<context>
    <name>DSMainRightSide</name>
    <message>
        <source>Remove the connection</source>
        <translation>Verknüpfung entfernen</translation>
    </message>
</context>
<context>
    <name>DataFileProblem</name>
    <message>
        <source>No file chosen</source>
        <translation>Keine Datei gewählt</translation>
    </message>
    <message>
        <source>No such file</source>
        <translation>Die Datei existiert nicht</translation>
    </message>
    <message>
        <source>A folder, not a file</source>
        <translation>Ein Ordner, keine Datei</translation>
    </message>
    <message>
        <source>Not readable</source>
        <translation>Nicht lesbar</translation>
    </message>
    <message>
        <source>Empty file</source>
        <translation>Leere Datei</translation>
    </message>
    <message>
        <source>Not text</source>
        <translation>Keine Textdatei</translation>
    </message>
    <message>
        <source>Not a workbook</source>
        <translation>Keine Arbeitsmappe</translation>
    </message>
    <message>
        <source>No sheet</source>
        <translation>Kein Tabellenblatt</translation>
    </message>
    <message>
        <source>Not a database</source>
        <translation>Keine Datenbank</translation>
    </message>
    <message>
        <source>No table</source>
        <translation>Keine Tabelle</translation>
    </message>
    <message>
        <source>Not well-formed CSV</source>
        <translation>Keine gültige CSV-Datei</translation>
    </message>
    <message>
        <source>No record</source>
        <translation>Kein Datensatz</translation>
    </message>
    <message>
        <source>Not well-formed CSV near line %1</source>
        <translation>Keine gültige CSV-Datei (Fehler bei Zeile %1)</translation>
    </message>
    <message>
        <source>Not readable: %1</source>
        <translation>Nicht lesbar: %1</translation>
    </message>
    <message>
        <source>Not a workbook: %1</source>
        <translation>Keine Arbeitsmappe: %1</translation>
    </message>
</context>
<context>
    <name>DataSourceFieldDelegate</name>
    <message>
        <source>Remove the connection</source>
        <translation>Verknüpfung entfernen</translation>
    </message>
    <message>
        <source>Drag to an item</source>
        <translation>Auf ein Objekt ziehen</translation>
    </message>
    <message>
        <source>Connected. Press Delete to remove the connection.</source>
        <translation>Verknüpft. Entf entfernt die Verknüpfung.</translation>
    </message>
    <message>
        <source>Press Space or Enter to connect it to an item.</source>
        <translation>Leertaste oder Eingabetaste verknüpft das Feld mit einem Objekt.</translation>
    </message>
</context>
<context>
    <name>FieldmateController</name>
    <message>
        <source>None</source>
        <comment>Add a &apos;None&apos; or empty item.</comment>
        <translation>Keine</translation>
    </message>
</context>
<context>
    <name>FileController</name>
    <message numerus="yes">
        <source>%n problem(s) were found.</source>
        <translation>
            <numerusform>Es wurde %n Problem gefunden.</numerusform>
            <numerusform>Es wurden %n Probleme gefunden.</numerusform>
        </translation>
    </message>
    <message>
        <source>Cannot load label %1: %2</source>
        <translation>Etikett %1 kann nicht geladen werden: %2</translation>
    </message>
    <message>
        <source>Label not loaded</source>
        <translation>Etikett nicht geladen</translation>
    </message>
    <message>
        <source>there is no canvas model to load it into</source>
        <translation>es gibt kein Etikettmodell, in das es geladen werden kann</translation>
    </message>
    <message>
        <source>no file was given</source>
        <translation>es wurde keine Datei angegeben</translation>
    </message>
    <message>
        <source>the file does not exist</source>
        <translation>die Datei existiert nicht</translation>
    </message>
    <message>
        <source>it is a folder, not a file</source>
        <translation>das ist ein Ordner, keine Datei</translation>
    </message>
    <message>
        <source>the file cannot be read (%1)</source>
        <translation>die Datei kann nicht gelesen werden (%1)</translation>
    </message>
    <message>
        <source>not valid JSON (%1 at character %2)</source>
        <translation>kein gültiges JSON (%1 bei Zeichen %2)</translation>
    </message>
    <message>
        <source>the top level must be a JSON object</source>
        <translation>die oberste Ebene muss ein JSON-Objekt sein</translation>
    </message>
    <message>
        <source>the canvas size %1 x %2 was limited to %3 x %4</source>
        <translation>die Etikettgröße %1 x %2 wurde auf %3 x %4 begrenzt</translation>
    </message>
    <message>
        <source>there is no data-source model; the data sources were not loaded</source>
        <translation>es gibt kein Datenquellenmodell; die Datenquellen wurden nicht geladen</translation>
    </message>
    <message>
        <source>data source %1: a %2 cannot be created; it is kept but cannot be used</source>
        <translation>Datenquelle %1: eine %2 kann nicht angelegt werden; sie bleibt erhalten, kann aber nicht verwendet werden</translation>
    </message>
    <message>
        <source>data source %1 &quot;%2&quot;: %3</source>
        <translation>Datenquelle %1 „%2“: %3</translation>
    </message>
    <message>
        <source>item %1: its data source %2 is not in the label; the link was removed</source>
        <translation>Objekt %1: seine Datenquelle %2 ist nicht im Etikett; die Verknüpfung wurde entfernt</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Problems in label</source>
        <translation>Probleme im Etikett</translation>
    </message>
    <message>
        <source>Cannot save label %1: %2</source>
        <translation>Etikett %1 kann nicht gespeichert werden: %2</translation>
    </message>
    <message>
        <source>Label not saved</source>
        <translation>Etikett nicht gespeichert</translation>
    </message>
    <message>
        <source>there is no canvas model to save</source>
        <translation>es gibt kein Etikettmodell zum Speichern</translation>
    </message>
    <message>
        <source>the folder %1 does not exist</source>
        <translation>der Ordner %1 existiert nicht</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>das ist keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>it is %1 MiB, more than the %2 MiB a label file may have</source>
        <translation>die Datei ist %1 MiB groß, mehr als die %2 MiB, die eine Etikettdatei haben darf</translation>
    </message>
</context>
<context>
    <name>FileErrorMessageDialog</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>FileFieldsMissingDialog</name>
    <message>
        <source>Fields Missing in the File</source>
        <translation>Felder fehlen in der Datei</translation>
    </message>
    <message>
        <source>The file you selected lacks fields that items are connected to. Those items will be disconnected:</source>
        <translation>Der gewählten Datei fehlen Felder, mit denen Objekte des Etiketts verknüpft sind. Diese Verknüpfungen werden entfernt:</translation>
    </message>
    <message>
        <source>Use the File</source>
        <translation>Datei verwenden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>FunctionChoiceDelegate</name>
    <message>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
</context>
<context>
    <name>FunctionsHelper</name>
    <message>
        <source>Converts the text to capital letters. UPPER(text)</source>
        <translation>Wandelt den Text in Großbuchstaben um. UPPER(Text)</translation>
    </message>
    <message>
        <source>Converts the text to small letters. LOWER(text)</source>
        <translation>Wandelt den Text in Kleinbuchstaben um. LOWER(Text)</translation>
    </message>
    <message>
        <source>Capitalises the first letter of every word and makes the other letters small. TITLE(text)</source>
        <translation>Schreibt den ersten Buchstaben jedes Wortes groß und die übrigen klein. TITLE(Text)</translation>
    </message>
    <message>
        <source>Capitalises the first letter of every sentence and makes the other letters small. SENTENCE(text)</source>
        <translation>Schreibt den ersten Buchstaben jedes Satzes groß und die übrigen klein. SENTENCE(Text)</translation>
    </message>
    <message>
        <source>Removes blanks at both ends and shortens every run of blanks inside to one. TRIM(text)</source>
        <translation>Entfernt Leerzeichen an beiden Enden und kürzt mehrere Leerzeichen im Text auf eines. TRIM(Text)</translation>
    </message>
    <message>
        <source>The first characters of the text. LEFT(text, count)</source>
        <translation>Die ersten Zeichen des Textes. LEFT(Text, Anzahl)</translation>
    </message>
    <message>
        <source>The last characters of the text. RIGHT(text, count)</source>
        <translation>Die letzten Zeichen des Textes. RIGHT(Text, Anzahl)</translation>
    </message>
    <message>
        <source>Part of the text, from a position (the first character is 1). MID(text, start, count)</source>
        <translation>Ein Teil des Textes ab einer Position (das erste Zeichen ist 1). MID(Text, Start, Anzahl)</translation>
    </message>
    <message>
        <source>Replaces every occurrence of a text (capitals count). REPLACE(text, find, replacement)</source>
        <translation>Ersetzt jedes Vorkommen eines Textes (Groß- und Kleinschreibung zählt). REPLACE(Text, Suchen, Ersatz)</translation>
    </message>
    <message>
        <source>The number of characters of the text. LENGTH(text)</source>
        <translation>Die Anzahl der Zeichen des Textes. LENGTH(Text)</translation>
    </message>
    <message>
        <source>Fills the text on the left up to a width, with blanks or the given character. PADLEFT(text, width, character)</source>
        <translation>Füllt den Text links bis zu einer Breite auf, mit Leerzeichen oder dem angegebenen Zeichen. PADLEFT(Text, Breite, Zeichen)</translation>
    </message>
    <message>
        <source>Fills the text on the right up to a width, with blanks or the given character. PADRIGHT(text, width, character)</source>
        <translation>Füllt den Text rechts bis zu einer Breite auf, mit Leerzeichen oder dem angegebenen Zeichen. PADRIGHT(Text, Breite, Zeichen)</translation>
    </message>
    <message>
        <source>Bold</source>
        <translation>Fett</translation>
    </message>
    <message>
        <source>Shows the text between the tags in bold.</source>
        <translation>Zeigt den Text zwischen den Tags fett.</translation>
    </message>
    <message>
        <source>Italic</source>
        <translation>Kursiv</translation>
    </message>
    <message>
        <source>Shows the text between the tags in italics.</source>
        <translation>Zeigt den Text zwischen den Tags kursiv.</translation>
    </message>
    <message>
        <source>Underline</source>
        <translation>Unterstrichen</translation>
    </message>
    <message>
        <source>Underlines the text between the tags.</source>
        <translation>Unterstreicht den Text zwischen den Tags.</translation>
    </message>
    <message>
        <source>Strikethrough</source>
        <translation>Durchgestrichen</translation>
    </message>
    <message>
        <source>Strikes through the text between the tags.</source>
        <translation>Streicht den Text zwischen den Tags durch.</translation>
    </message>
    <message>
        <source>Superscript</source>
        <translation>Hochgestellt</translation>
    </message>
    <message>
        <source>Raises the text between the tags.</source>
        <translation>Stellt den Text zwischen den Tags hoch.</translation>
    </message>
    <message>
        <source>Subscript</source>
        <translation>Tiefgestellt</translation>
    </message>
    <message>
        <source>Lowers the text between the tags.</source>
        <translation>Stellt den Text zwischen den Tags tief.</translation>
    </message>
    <message>
        <source>Line feed</source>
        <translation>Zeilenvorschub</translation>
    </message>
    <message>
        <source>Starts a new line (line feed, character 10).</source>
        <translation>Beginnt eine neue Zeile (Zeilenvorschub, Zeichen 10).</translation>
    </message>
    <message>
        <source>Carriage return</source>
        <translation>Wagenrücklauf</translation>
    </message>
    <message>
        <source>Carriage return (character 13); shown as a new line.</source>
        <translation>Wagenrücklauf (Zeichen 13); wird als neue Zeile gezeigt.</translation>
    </message>
    <message>
        <source>Tab</source>
        <translation>Tabulator</translation>
    </message>
    <message>
        <source>Moves to the next tab stop (character 9).</source>
        <translation>Springt zum nächsten Tabstopp (Zeichen 9).</translation>
    </message>
    <message>
        <source>The result would be longer than %1 characters at position %2</source>
        <translation>Das Ergebnis wäre an Position %2 länger als %1 Zeichen</translation>
    </message>
    <message>
        <source>%1 or more</source>
        <translation>%1 oder mehr</translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <translation>%1 bis %2</translation>
    </message>
    <message>
        <source>Argument %1 of %2 must be a whole number (%3), not %4, at position %5</source>
        <translation>Argument %1 von %2 muss an Position %5 eine ganze Zahl (%3) sein, nicht %4</translation>
    </message>
    <message>
        <source>Unknown function %1 at position %2</source>
        <translation>Unbekannte Funktion %1 an Position %2</translation>
    </message>
    <message>
        <source>Functions are nested more than %1 deep at position %2</source>
        <translation>Funktionen sind an Position %2 tiefer als %1 Ebenen verschachtelt</translation>
    </message>
    <message>
        <source>Missing closing parenthesis for %1 at position %2</source>
        <translation>Schließende Klammer für %1 an Position %2 fehlt</translation>
    </message>
    <message>
        <source>%1 or %2</source>
        <translation>%1 oder %2</translation>
    </message>
    <message>
        <source>%1 expects %2 arguments, not %3, at position %4</source>
        <translation>%1 erwartet an Position %4 %2 Argumente, nicht %3</translation>
    </message>
    <message>
        <source>Missing &gt;&gt; for the field reference at position %1</source>
        <translation>&gt;&gt; fehlt für den Feldverweis an Position %1</translation>
    </message>
    <message>
        <source>The function data source %1 cannot be referenced at position %2</source>
        <translation>Auf die Funktions-Datenquelle %1 kann an Position %2 nicht verwiesen werden</translation>
    </message>
    <message>
        <source>Unknown field %1 in data source %2 at position %3</source>
        <translation>Unbekanntes Feld %1 in Datenquelle %2 an Position %3</translation>
    </message>
    <message>
        <source>Unknown data source %1 at position %2</source>
        <translation>Unbekannte Datenquelle %1 an Position %2</translation>
    </message>
    <message>
        <source>The field %1 at position %2 is in more than one data source; write it as &lt;&lt;Data source.%3&gt;&gt;</source>
        <translation>Das Feld %1 an Position %2 gibt es in mehr als einer Datenquelle; schreiben Sie es als &lt;&lt;Datenquelle.%3&gt;&gt;</translation>
    </message>
    <message>
        <source>Unknown field %1 at position %2</source>
        <translation>Unbekanntes Feld %1 an Position %2</translation>
    </message>
    <message>
        <source>The functions would work through more than %1 characters at position %2</source>
        <translation>Die Funktionen müssten an Position %2 mehr als %1 Zeichen verarbeiten</translation>
    </message>
    <message>
        <source>The result would be longer than %1 characters as rich text</source>
        <translation>Das Ergebnis wäre als formatierter Text länger als %1 Zeichen</translation>
    </message>
    <message>
        <source>There is not enough memory to evaluate the text</source>
        <translation>Der Speicher reicht nicht aus, um den Text auszuwerten</translation>
    </message>
    <message>
        <source>The text could not be evaluated</source>
        <translation>Der Text konnte nicht ausgewertet werden</translation>
    </message>
    <message>
        <source>The function text has %1 characters; at most %2 are evaluated</source>
        <translation>Der Funktionstext hat %1 Zeichen; ausgewertet werden höchstens %2</translation>
    </message>
</context>
<context>
    <name>HxGeneralComboIconBox</name>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
</context>
<context>
    <name>HxGeneralDialogConfirm</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>HxGeneralFileDialog</name>
    <message>
        <source>Parent Folder</source>
        <translation>Übergeordneter Ordner</translation>
    </message>
    <message>
        <source>Home Folder</source>
        <translation>Persönlicher Ordner</translation>
    </message>
    <message>
        <source>Folder or file path</source>
        <translation>Ordner- oder Dateipfad</translation>
    </message>
    <message>
        <source>File type</source>
        <translation>Dateityp</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>Dateiname</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>All Files</source>
        <translation>Alle Dateien</translation>
    </message>
    <message>
        <source>No matching files</source>
        <translation>Keine passenden Dateien</translation>
    </message>
    <message>
        <source>No file or folder named %1</source>
        <translation>Keine Datei und kein Ordner mit dem Namen %1</translation>
    </message>
    <message>
        <source>No file chosen</source>
        <translation>Keine Datei gewählt</translation>
    </message>
</context>
<context>
    <name>HxGeneralModuleCloseButton</name>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>HxTextFieldSearchBasic</name>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
</context>
<context>
    <name>ItemValue</name>
    <message>
        <source>No picture named</source>
        <translation>Kein Bildname angegeben</translation>
    </message>
    <message>
        <source>No picture %1</source>
        <translation>Kein Bild %1</translation>
    </message>
    <message>
        <source>Cannot read the picture %1</source>
        <translation>Das Bild %1 kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>Cannot read the picture %1: %2</source>
        <translation>Das Bild %1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>No picture</source>
        <translation>Kein Bild</translation>
    </message>
    <message>
        <source>The text is %1 pt wide, its frame %2 pt</source>
        <translation>Der Text ist %1 pt breit, sein Rahmen %2 pt</translation>
    </message>
    <message>
        <source>The text is %1 pt high, its frame %2 pt</source>
        <translation>Der Text ist %1 pt hoch, sein Rahmen %2 pt</translation>
    </message>
    <message>
        <source>%1 takes %2 digits, not %3</source>
        <translation>%1 nimmt %2 Ziffern, nicht %3</translation>
    </message>
    <message>
        <source>No value to encode</source>
        <translation>Kein Wert zum Codieren</translation>
    </message>
    <message>
        <source>12 or 13</source>
        <translation>12 oder 13</translation>
    </message>
    <message>
        <source>7 or 8</source>
        <translation>7 oder 8</translation>
    </message>
    <message>
        <source>EAN-8: Invalid check digit &apos;%1&apos;, expecting &apos;%2&apos;</source>
        <translation>EAN-8: Ungültige Prüfziffer &apos;%1&apos;, erwartet &apos;%2&apos;</translation>
    </message>
    <message>
        <source>11 or 12</source>
        <translation>11 oder 12</translation>
    </message>
    <message>
        <source>6, 7 or 8</source>
        <translation>6, 7 oder 8</translation>
    </message>
    <message>
        <source>UPC-E number system must be 0 or 1, not %1</source>
        <translation>Das Nummernsystem von UPC-E muss 0 oder 1 sein, nicht %1</translation>
    </message>
    <message>
        <source>13 or 14</source>
        <translation>13 oder 14</translation>
    </message>
    <message>
        <source>ITF-14: Invalid check digit &apos;%1&apos;, expecting &apos;%2&apos;</source>
        <translation>ITF-14: Ungültige Prüfziffer &apos;%1&apos;, erwartet &apos;%2&apos;</translation>
    </message>
    <message>
        <source>Code 39 cannot encode %1 (A-Z, 0-9, space and - . $ / + % only)</source>
        <translation>Code 39 kann %1 nicht codieren (nur A-Z, 0-9, Leerzeichen und - . $ / + %)</translation>
    </message>
    <message>
        <source>GS1-128 takes element strings such as (01)09501101530003, not %1</source>
        <translation>GS1-128 nimmt Elementketten wie (01)09501101530003, nicht %1</translation>
    </message>
    <message>
        <source>Code 128 cannot encode %1</source>
        <translation>Code 128 kann %1 nicht codieren</translation>
    </message>
    <message>
        <source>Out of memory</source>
        <translation>Kein Speicher mehr</translation>
    </message>
    <message>
        <source>The symbology &quot;%1&quot; is not known</source>
        <translation>Die Symbologie „%1“ ist unbekannt</translation>
    </message>
    <message>
        <source>no file named</source>
        <translation>keine Datei angegeben</translation>
    </message>
    <message>
        <source>no such file</source>
        <translation>Datei nicht vorhanden</translation>
    </message>
    <message>
        <source>The picture %1 is not a regular file</source>
        <translation>Das Bild %1 ist keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>not a readable SVG file</source>
        <translation>keine lesbare SVG-Datei</translation>
    </message>
    <message>
        <source>Cannot read the picture %1: its size is not in its header</source>
        <translation>Das Bild %1 kann nicht gelesen werden: seine Größe steht nicht in seinem Kopf</translation>
    </message>
    <message>
        <source>its size is not in its header</source>
        <translation>seine Größe steht nicht in seinem Kopf</translation>
    </message>
    <message>
        <source>%1 x %2 pixels, more than the %3 pixels a picture may have</source>
        <translation>%1 x %2 Pixel, mehr als die %3 Pixel, die ein Bild haben darf</translation>
    </message>
    <message>
        <source>The picture %1 is %2</source>
        <translation>Das Bild %1 hat %2</translation>
    </message>
    <message>
        <source>an SVG file of %1 bytes, more than the %2 one may have</source>
        <translation>eine SVG-Datei von %1 Bytes, mehr als die %2, die eine haben darf</translation>
    </message>
</context>
<context>
    <name>LabelSave</name>
    <message>
        <source>Changes are not saved: started without --save</source>
        <translation>Änderungen werden nicht gespeichert: ohne --save gestartet</translation>
    </message>
    <message>
        <source>Changes are not saved yet: the last save did not write the label</source>
        <translation>Änderungen sind noch nicht gespeichert: das letzte Speichern hat das Etikett nicht geschrieben</translation>
    </message>
    <message>
        <source>it was removed or moved after it was opened</source>
        <translation>sie wurde nach dem Öffnen gelöscht oder verschoben</translation>
    </message>
    <message>
        <source>it was created by another program after the window was opened</source>
        <translation>sie wurde nach dem Öffnen des Fensters von einem anderen Programm angelegt</translation>
    </message>
    <message>
        <source>it cannot be read to check it (%1)</source>
        <translation>sie kann zur Prüfung nicht gelesen werden (%1)</translation>
    </message>
    <message>
        <source>it was changed by another program after it was opened</source>
        <translation>sie wurde nach dem Öffnen von einem anderen Programm geändert</translation>
    </message>
    <message>
        <source>the file is read-only</source>
        <translation>die Datei ist schreibgeschützt</translation>
    </message>
    <message>
        <source>the file could not be written</source>
        <translation>die Datei konnte nicht geschrieben werden</translation>
    </message>
    <message>
        <source>%1 was not saved: %2. It was left as it is; your changes are still in this window, and Save Copy writes them to a new file beside it.</source>
        <translation>%1 wurde nicht gespeichert: %2. Die Datei blieb unverändert; Ihre Änderungen sind noch in diesem Fenster, und „Kopie speichern“ schreibt sie in eine neue Datei daneben.</translation>
    </message>
    <message>
        <source>%1 could not be written. The file on disk is unchanged; your changes are still in this window.
%2</source>
        <translation>%1 konnte nicht geschrieben werden. Die Datei auf dem Datenträger ist unverändert; Ihre Änderungen sind noch in diesem Fenster.
%2</translation>
    </message>
    <message>
        <source>Label Changed on Disk</source>
        <translation>Etikett auf dem Datenträger geändert</translation>
    </message>
    <message>
        <source>Label Not Saved</source>
        <translation>Etikett nicht gespeichert</translation>
    </message>
    <message>
        <source>every name for a copy is taken</source>
        <translation>alle Namen für eine Kopie sind vergeben</translation>
    </message>
    <message>
        <source>Copy Not Saved</source>
        <translation>Kopie nicht gespeichert</translation>
    </message>
    <message>
        <source>No copy could be written beside %1. Nothing was changed on disk; your changes are still in this window.
%2</source>
        <translation>Neben %1 konnte keine Kopie geschrieben werden. Auf dem Datenträger wurde nichts geändert; Ihre Änderungen sind noch in diesem Fenster.
%2</translation>
    </message>
    <message>
        <source>Changes Saved to a Copy</source>
        <translation>Änderungen in einer Kopie gespeichert</translation>
    </message>
    <message>
        <source>Your changes were saved to %1. %2 itself was left as it is.</source>
        <translation>Ihre Änderungen wurden in %1 gespeichert. %2 selbst blieb unverändert.</translation>
    </message>
</context>
<context>
    <name>LabelSaveMessageDialog</name>
    <message>
        <source>Save Copy</source>
        <translation>Kopie speichern</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>RecordBar</name>
    <message>
        <source>Show record values</source>
        <translation>Datensatzwerte zeigen</translation>
    </message>
    <message>
        <source>of %1</source>
        <translation>von %1</translation>
    </message>
    <message>
        <source>Check All Records</source>
        <translation>Alle Datensätze prüfen</translation>
    </message>
    <message>
        <source>Checking record %1 of %2</source>
        <translation>Prüfe Datensatz %1 von %2</translation>
    </message>
    <message>
        <source>in the first %1 of %2 records (cancelled)</source>
        <translation>in den ersten %1 von %2 Datensätzen (abgebrochen)</translation>
    </message>
    <message>
        <source>in %1 records</source>
        <translation>in %1 Datensätzen</translation>
    </message>
    <message>
        <source>No problems %1</source>
        <translation>Keine Probleme %1</translation>
    </message>
    <message>
        <source>%1 problems %2</source>
        <translation>%1 Probleme %2</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Record %1</source>
        <translation>Datensatz %1</translation>
    </message>
    <message>
        <source>Every record</source>
        <translation>Jeder Datensatz</translation>
    </message>
    <message>
        <source>item %1</source>
        <translation>Objekt %1</translation>
    </message>
    <message>
        <source>%1 problems %2, the first %3 listed</source>
        <translation>%1 Probleme %2, die ersten %3 aufgeführt</translation>
    </message>
</context>
<context>
    <name>RenameDataSourceDialog</name>
    <message>
        <source>Current name:</source>
        <translation>Aktueller Name:</translation>
    </message>
    <message>
        <source>New name:</source>
        <translation>Neuer Name:</translation>
    </message>
    <message>
        <source>Name too short</source>
        <translation>Name zu kurz</translation>
    </message>
    <message>
        <source>Name already exists</source>
        <translation>Name existiert bereits</translation>
    </message>
    <message>
        <source>Rename the Data Source</source>
        <translation>Datenquelle umbenennen</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>TextListDelegate</name>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Verschieben</translation>
    </message>
    <message>
        <source>Press Enter to Add</source>
        <translation>Eingabetaste zum Hinzufügen drücken</translation>
    </message>
</context>
<context>
    <name>WizardPage</name>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
</context>
<context>
    <name>fieldmate-launcher</name>
    <message>
        <source>Shows the Fieldmate connector for one label file: its data sources and the connections of its items to their fields.</source>
        <translation>Zeigt den Fieldmate-Verknüpfungsdialog für eine Etikettdatei: ihre Datenquellen und die Verknüpfungen ihrer Objekte mit deren Feldern.</translation>
    </message>
    <message>
        <source>The label file to open.</source>
        <translation>Die zu öffnende Etikettdatei.</translation>
    </message>
    <message>
        <source>On OK, write the changes back to the label file.</source>
        <translation>Bei OK die Änderungen in die Etikettdatei zurückschreiben.</translation>
    </message>
    <message>
        <source>fieldmate-launcher: unknown option &quot;%1&quot;
Run &quot;fieldmate-launcher --help&quot; for the usage. A label file whose name starts with &quot;-&quot; goes after &quot;--&quot;.</source>
        <translation>fieldmate-launcher: unbekannte Option „%1“
„fieldmate-launcher --help“ zeigt den Aufruf. Eine Etikettdatei, deren Name mit „-“ beginnt, steht nach „--“.</translation>
    </message>
    <message>
        <source>fieldmate-launcher: no label file given
Usage: fieldmate-launcher [--save] LABEL-FILE. Run &quot;fieldmate-launcher --help&quot; for more.</source>
        <translation>fieldmate-launcher: keine Etikettdatei angegeben
Aufruf: fieldmate-launcher [--save] ETIKETTDATEI. „fieldmate-launcher --help“ zeigt mehr.</translation>
    </message>
    <message>
        <source>fieldmate-launcher: no display to show the window on (DISPLAY is not set); run it in a desktop session, under xvfb-run, or with QT_QPA_PLATFORM=offscreen.</source>
        <translation>fieldmate-launcher: kein Bildschirm, auf dem das Fenster erscheinen kann (DISPLAY ist nicht gesetzt); starten Sie es in einer Desktop-Sitzung, unter xvfb-run oder mit QT_QPA_PLATFORM=offscreen.</translation>
    </message>
</context>
<context>
    <name>host</name>
    <message>
        <source>Fieldmate host example</source>
        <translation>Fieldmate-Beispielanwendung</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Embeds the Fieldmate connector in a host window and saves the label on OK.</source>
        <translation>Zeigt den Fieldmate-Verknüpfungsdialog im Fenster einer Anwendung und speichert das Etikett bei OK.</translation>
    </message>
    <message>
        <source>The label file to open.</source>
        <translation>Die zu öffnende Etikettdatei.</translation>
    </message>
    <message>
        <source>Save the label to &lt;file&gt; instead of the label file.</source>
        <translation>Das Etikett in &lt;file&gt; statt in die Etikettdatei speichern.</translation>
    </message>
    <message>
        <source>Connect an item to a field once the window is built.</source>
        <translation>Ein Objekt mit einem Feld verknüpfen, sobald das Fenster aufgebaut ist.</translation>
    </message>
    <message>
        <source>Press OK once the window is built.</source>
        <translation>OK drücken, sobald das Fenster aufgebaut ist.</translation>
    </message>
    <message>
        <source>%1 — Fieldmate</source>
        <translation>%1 — Fieldmate</translation>
    </message>
    <message>
        <source>Fieldmate</source>
        <translation>Fieldmate</translation>
    </message>
</context>
</TS>

#pragma once

// The fixed location numbers the error box shows, so that a user can quote where a
// failure arose. One table for the whole program; each module keeps to its range:
// 1000s shell, 2000s toolkit, 3000s course records, 4000s reports, 5000s options;
// 600s the file service, 700s the printer service. Within a range: shell start-up
// 1110-1199 and 1700-1799; record-file layer 3160-3199, record screens 3200-3999;
// screen and file reports 4000-4399 and 4500-4999, printed report 4400-4499; options
// screens 5000-5099 and 5300-5999, print options 5200-5299; 6000s the command-line verbs.
// Numbers are never reused or renumbered once released.
namespace korvanel::loc {

inline constexpr int unknown = 1;

// Shell
inline constexpr int startup = 1100;
inline constexpr int startupArchiveCheck = 1104;
inline constexpr int startupDataCheck = 1106;
inline constexpr int startupLoad = 1108;
// Start-up checks before the error trap is armed (1110-1199).
inline constexpr int startupOptionsCheck = 1110;
inline constexpr int startupCompanionCheck = 1112;
inline constexpr int startupBackupCheck = 1114;
inline constexpr int startupRestore = 1116;
inline constexpr int startupRecoverMove = 1118;
inline constexpr int mainMenu = 1200;
inline constexpr int loadOptions = 1300;
inline constexpr int saveOptions = 1310;
inline constexpr int errorReport = 1400;
inline constexpr int showHelp = 1500;
inline constexpr int initialSetup = 1600;

// Toolkit
inline constexpr int toolkit = 2000;
inline constexpr int fieldEditor = 2500;

// Printer service (700-799)
inline constexpr int printerNoDefault = 700;
inline constexpr int printerServiceUnavailable = 701;
inline constexpr int printerNotAccepting = 702;
inline constexpr int printerTimedOut = 703;
inline constexpr int printerTransferBroken = 704;
inline constexpr int printerRefused = 705;
inline constexpr int printerWaitStopped = 706;
inline constexpr int printerOutOfPaper = 707;
inline constexpr int printerPaperJam = 708;
inline constexpr int printerDoorOpen = 709;
inline constexpr int printerOffline = 710;
inline constexpr int printerQueueStopped = 711;
inline constexpr int printerJobStopped = 712;
inline constexpr int printerJobCancelled = 713;
inline constexpr int printerDocumentRefused = 714;

// Printed report (4400-4499) and print options (5200-5299)
inline constexpr int printedReportCount = 4400;
inline constexpr int printedReportRead = 4410;
inline constexpr int printOptions = 5200;

// Course records
inline constexpr int readRecordLine = 3100;
inline constexpr int loadRecordTable = 3110;
inline constexpr int writeBackup = 3120;
inline constexpr int reloadFromDataFile = 3130;
inline constexpr int rewriteDataFile = 3140;
inline constexpr int appendToDataFile = 3150;

// Record operations: sort, undo, purge, delete and archive (3600-3999). Archive's two
// writes have a number each, so the error box says which half failed.
inline constexpr int sortSave = 3600;
inline constexpr int undoReadBackup = 3610;
inline constexpr int undoCheckBackup = 3612;
inline constexpr int undoReplaceData = 3614;
inline constexpr int purgeArchive = 3620;
inline constexpr int deleteReplaceData = 3630;
inline constexpr int archiveAppend = 3640;
inline constexpr int archiveReplaceData = 3642;
inline constexpr int archiveCheck = 3644;
inline constexpr int archiveJournal = 3646;
inline constexpr int outsideChangeNote = 3648;

// The screen and text-file reports (the filters, the quick totals and the reports menu
// read or write no file)
inline constexpr int screenReport = 4200;
inline constexpr int textFileRead = 4510;
inline constexpr int textFileWrite = 4520;

// Options
inline constexpr int personalData = 5100;

// Options menu and its screens: the save of each screen
inline constexpr int conversionFactor = 5010;
inline constexpr int toggleSound = 5020;
inline constexpr int coloursMenu = 5300;
inline constexpr int customColours = 5310;

// Command-line verbs (6000-6999)
inline constexpr int exportRead = 6010;
inline constexpr int exportWrite = 6020;
inline constexpr int importRead = 6110;
inline constexpr int importCheckData = 6120;
inline constexpr int importAppend = 6130;
inline constexpr int summaryRead = 6210;
inline constexpr int archiveCommandRead = 6310;
inline constexpr int commandRecoverMove = 6400;

}  // namespace korvanel::loc

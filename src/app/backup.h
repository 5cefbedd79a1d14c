#pragma once
// Backup of a project folder (Tools > take Bakup of the design window): the plain files directly
// inside the folder are copied into a new folder "Bak000", "Bak001", ... inside it.
//
//   app::BackupProject(projDir);   // the menu item: does the backup and shows the outcome
//
// Only plain, visible files are copied: folders (earlier backups among them), symbolic links
// and hidden files (names beginning with ".") are left out. A backup folder, once made, is
// never touched again, but for the temporary file a backup killed during its copy left in it.
// A backup holds the project folder's lock (folder_lock.h) from its listing to its last copy.

#include <filesystem>
#include <functional>
#include <string>

namespace pontivo::app {

// "Bak" followed by the counter with at least three digits: Bak000, Bak042, Bak1000.
std::string BackupFolderName(int counter);

// Makes the next backup of the project folder and returns the folder made. The counter is the
// lowest from 0 up whose name is not taken by any file or folder; the list of files is taken
// before the new folder exists. Raises VbError naming what failed: 6 (Overflow) when every
// counter up to 32767 is taken, else the file error of the listing, the folder or the copy
// (the project's file that could not be read, else the copy that could not be written),
// followed by a line that the backup into the new folder failed and the project's files are
// untouched. The folder and the files copied whole so far stay; a copy cut short is never
// left (each file is written to a temporary file and renamed once whole).
// `first`, when given, runs under the folder's lock before anything else: the design side
// finishes there a save another copy left stopped (its failure ends the backup before a folder
// is made, and is raised as it stands).
std::filesystem::path TakeBackup(const std::filesystem::path& projDir,
                                 const std::function<void()>& first = {});

// Removes what a backup stopped during its copy (the program killed, the power cut) left in the
// backup folders of the project folder: the hidden temporary file of the copy under way, named
// as the file writer names it (".Data.vpd.tmp-XXXXXX"). Only plain files of exactly that name
// for a file a backup copies (a visible name), directly inside a folder "Bak" followed by three
// or more digits, are removed; nothing else is touched. Holds the folder's lock (FolderLock), so
// never while another copy's backup is under way. Failures are passed over (left for the next
// time). The next backup and the next load of the project run it.
void RemoveBackupLeftovers(const std::filesystem::path& projDir);

// TakeBackup, then a message box with the folder's full path followed by ", Folder is Created",
// or with the failure's description.
void BackupProject(const std::filesystem::path& projDir, const std::function<void()>& first = {});

}  // namespace pontivo::app

// CmdTables.h: the start-up step that fills the command registry with the tables of
// every command object, in the program's order.  Headless shell layer; run by
// start-up in zelvoran and zvtool, so both know the same commands.
#pragma once

// Registers the tables: project, logger, photo, track, tool, help, then the shell's
// own undo and redo entries (which the track object also lists; the first
// registration of a name stays, and both point at the same entries).
void RegisterCmdTable();

// CmdTables.h: the start-up step that fills the command registry with the tables of
// every command object, in the program's order.  Headless shell layer; run by
// start-up in zelvoran and zvtool, so both know the same commands.
#pragma once

// Registers the tables: project, logger, photo, track, tool, help.  The undo and redo
// entries (UndoObj_V.h) are registered by the track object's table.
void RegisterCmdTable();

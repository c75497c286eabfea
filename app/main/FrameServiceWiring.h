// FrameServiceWiring.h: fills the main frame's service slots with the commands and
// windows of the logger, photo, track and export subsystems (the import and export
// wizards), and gives the frame its area map views (with the track commands behind
// their edits).  Executable layer: only app/main knows every subsystem, so the shell's
// frame never links them.
#pragma once

// Installs the services; called once at start-up, before the main frame is made.
void InstallFrameServices();

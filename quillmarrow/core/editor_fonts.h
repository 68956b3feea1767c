#pragma once

// Makes the fonts the editor ships (the stand-in for "Impact") usable by this
// process; looks for them in the program folder's fonts/ and Data/ folders.
// Runs once per process; later calls answer the first result.
bool RegisterEditorFonts();

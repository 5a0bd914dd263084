// PNG screenshots of the model's own pixels, unscaled.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/screen.h"

namespace host {

// Whether this build writes PNG files at all (the browser's does not).
bool canWritePng();

// Loads the PNG module now, so that a run that will need it is refused
// before it begins when it cannot be loaded; false, with the reason.
bool pngWriterReady(std::string& error);
// Writes 8-bit RGB rows (width * 3 bytes each) as a PNG file, through the
// PNG module, loaded the first time: a run without a screenshot does not
// load libpng.
bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
              std::string& error);
// The screen as the renderer draws it.
bool writeScreenshot(const pc::ScreenModel& screen, const std::string& path, std::string& error);

// Where the screenshot key saves: $XDG_PICTURES_DIR, else ~/Pictures, where
// that is a folder; else the current folder.
std::string screenshotFolder();

// Saves 8-bit RGB rows as PROGRAM-001.png in `folder`, or -002 and on: the
// first number whose file does not exist yet, claimed before it is written,
// so no file is ever overwritten. Returns what to tell the player: "saved"
// and where (the home folder as ~), or why it could not.
std::string saveNumberedPng(const std::string& folder, const std::string& program, int width,
                            int height, const std::vector<uint8_t>& rgb);
// The same for the screen as the renderer draws it: the pixels of
// --screenshot.
std::string saveNumberedScreenshot(const pc::ScreenModel& screen, const std::string& folder,
                                   const std::string& program);

}  // namespace host

// Checks shared by every program's resource test: the listed resources are embedded at
// their sizes, backgrounds draw their buttons, overlays keep black for transparency.
#pragma once
#include <filesystem>
#include <initializer_list>
#include <span>
#include <string>

#include "art/layout_types.h"
#include "bmp_reader.h"
#include "ce/resource.h"

namespace arttest {

// The table this test links.
const CeResourceEntry* findEntry(CeResourceKind kind, int id, const char* name = nullptr);
DecodedBmp bitmap(int id);

// Every row of tests/data/<program>.tsv is present; bitmaps are 8-bit at their size.
void expectListedResources(const std::filesystem::path& listFile);

// Inside each visible button rectangle the background is not one plain colour.
void expectButtonsDrawn(std::span<const art::ScreenLayout> screens);

// Each pressed picture of the tables, where it is first used, carries the background's
// own colours at its corners: laid over the screen it shows no frame of stray pixels.
void expectPressedPicturesBlend(std::span<const art::ScreenLayout> screens);

// Black border all round (items; full-screen pads reach the edges), something drawn, and no black pixel enclosed by
// artwork on all four sides (a hole in a stroke would show the video through the letters).
void expectOverlay(int id, bool blackBorder = true);

std::filesystem::path dataFile(const std::string& program);

}  // namespace arttest

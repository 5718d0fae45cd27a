// The per-program resource generator: draws every picture of the program it is linked
// with, and writes the .bmp files, the resources source and the contact sheet.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "art/bmp.h"
#include "art/embed.h"
#include "art/program.h"
#include "art/render.h"
#include "art/sheet.h"
#include "art/wave.h"
#include "ce/resource.h"

namespace fs = std::filesystem;

namespace {

// Leaves an unchanged file alone so that the build does not recompile for nothing.
bool writeIfChanged(const fs::path& file, const std::string& bytes) {
  // A file that does not exist yet fails to open here and goes straight on to be written.
  std::ifstream in(file, std::ios::binary);
  if (in) {
    std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (old == bytes) return true;
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  return bool(out);
}

// The caller sets kind, id and file; size and hash are taken here from the same bytes that are
// written. The entry joins the list only after the write succeeded, so the generated source is not
// built from a file that failed.
bool embedFile(std::vector<art::EmbeddedResource>& list, art::EmbeddedResource r,
               const std::vector<std::uint8_t>& bytes) {
  r.size = bytes.size();
  r.hash = art::fnv1a(bytes);
  if (!writeIfChanged(r.file, std::string(bytes.begin(), bytes.end()))) {
    std::fprintf(stderr, "cannot write %s\n", r.file.c_str());
    return false;
  }
  list.push_back(std::move(r));
  return true;
}

// Ids need to be unique only within the set passed in. main keeps one set per kind, so bitmap 1
// and string 1 may exist side by side.
bool checkUnique(const std::string& program, const char* what, std::set<int>& seen, int id) {
  if (seen.insert(id).second) return true;
  std::fprintf(stderr, "%s: %s %d is described twice\n", program.c_str(), what, id);
  return false;
}

// Writes the template as one name=value line per field, each ended by a line break; a point size
// of 9 becomes "size=9".
std::string dialogText(const art::DialogTemplate& d) {
  return "class=" + d.className + "\ncaption=" + d.caption + "\nwidth=" + std::to_string(d.width) +
         "\nheight=" + std::to_string(d.height) + "\nfont=" + d.font + "\nsize=" + std::to_string(d.pointSize) + "\n";
}

}  // namespace

// Returns 2 for wrong usage, 1 when a description is invalid or a file cannot be written, and 0 on
// success. The first failure ends the run, and files written before it stay in the output folder.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  const fs::path out = argv[1];
  art::Program program = art::describeProgram();
  // Runs before the loops below, because every picture is rendered with this program as its
  // context.
  art::placePressedPictures(program);
  std::error_code ec;
  // The error code keeps this from throwing; a folder that could not be made shows up below as a
  // file that cannot be written.
  for (const char* sub : {"bmp", "icon", "wave"}) fs::create_directories(out / sub, ec);

  std::vector<art::EmbeddedResource> resources;
  std::vector<art::SheetItem> sheet;
  std::set<int> bitmapIds, iconIds, stringIds, dialogIds;
  for (const art::Picture& picture : program.bitmaps) {
    if (!checkUnique(program.name, "bitmap", bitmapIds, picture.id)) return 1;
    if (picture.width <= 0 || picture.height <= 0) {
      std::fprintf(stderr, "%s: bitmap %d has no size\n", program.name.c_str(), picture.id);
      return 1;
    }
    art::IndexedImage image = art::renderIndexed(picture, program);
    art::EmbeddedResource r{CE_RES_BITMAP, picture.id};
    // An absolute path stays valid whatever folder the later reader of the list works in.
    r.file = fs::absolute(out / "bmp" / (std::to_string(picture.id) + ".bmp"));
    if (!embedFile(resources, r, art::encodeBmp8(image))) return 1;
    // The image is moved away here, so it must already have been encoded above.
    sheet.push_back({picture.id, picture.note, std::move(image)});
  }
  for (const art::IconResource& icon : program.icons) {
    if (!checkUnique(program.name, "icon", iconIds, icon.id)) return 1;
    // An icon becomes an ordinary picture first and then takes the same path through renderer and
    // encoder as a bitmap.
    art::Picture picture = art::iconPicture(icon);
    art::IndexedImage image = art::renderIndexed(picture, program);
    art::EmbeddedResource r{CE_RES_ICON, icon.id};
    // Icons have a folder of their own, so icon 1 does not overwrite bitmap 1.
    r.file = fs::absolute(out / "icon" / (std::to_string(icon.id) + ".bmp"));
    if (!embedFile(resources, r, art::encodeBmp8(image))) return 1;
    sheet.push_back({icon.id, "icon", std::move(image)});
  }
  for (const art::StringResource& s : program.strings) {
    if (!checkUnique(program.name, "string", stringIds, s.id)) return 1;
    art::EmbeddedResource r{CE_RES_STRING, s.id};
    // Strings and dialogs carry their content in the entry itself, so no file is written for them.
    r.text = s.text;
    resources.push_back(std::move(r));
  }
  for (const art::DialogTemplate& d : program.dialogs) {
    if (!checkUnique(program.name, "dialog", dialogIds, d.id)) return 1;
    art::EmbeddedResource r{CE_RES_DIALOG, d.id};
    r.text = dialogText(d);
    resources.push_back(std::move(r));
  }
  for (const art::AcceleratorTable& a : program.accelerators) {
    art::EmbeddedResource r{CE_RES_ACCELERATOR, a.id};
    r.name = a.name;
    resources.push_back(std::move(r));
  }
  if (program.clickWave) {
    // The sound is identified by its name and type strings, not by a number, hence the id 0.
    art::EmbeddedResource r{CE_RES_NAMED, 0, "CLICK.WAV", "WAVE"};
    r.file = fs::absolute(out / "wave" / "CLICK.WAV");
    if (!embedFile(resources, r, art::synthesiseClick())) return 1;
  }

  // Comes after all the loops, since it needs the complete list.
  if (!writeIfChanged(out / "resources.cpp", art::resourceSource(program.name, resources))) {
    std::fprintf(stderr, "cannot write %s\n", (out / "resources.cpp").c_str());
    return 1;
  }
  // The result is kept and tested later, so that the drawing caches are released on failure too.
  bool sheetWritten = art::writeContactSheet(out / "sheet.png", program.name, sheet);
  art::releaseDrawingCaches();
  if (!sheetWritten) {
    std::fprintf(stderr, "cannot write %s\n", (out / "sheet.png").c_str());
    return 1;
  }
  return 0;
}

// zel package: key pairs, signed update cards and OS images, and their check.
// Without --key the root's development key signs; without --pub the device's own
// update key setting checks, as the unit would.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "arguments.h"
#include "core/example_card.h"
#include "package/host_package.h"
#include "package/os_image.h"
#include "storage/card_slot.h"
#include "verb.h"

namespace zel::cli {

namespace {

namespace fs = std::filesystem;

// Makes key pairs, signs card folders, checks them and writes signed OS images, working directly
// on files with no request to a running board. runPackage parses the options once for all
// subcommands and passes them on; the word itself stays as the first positional argument, so a
// subcommand with one operand expects two. The package functions report trouble by an empty or
// false result and a text in why, which goes to stderr through this helper. Both make and sign end
// in the same signing step.
int failed(const std::string& why) {
  std::fprintf(stderr, "zel package: %s\n", why.c_str());
  return kExitFailed;
}

// Returns no key, with the reason in why, when the key cannot be read or the development key
// cannot be provided. An explicit --key leaves the root's own key untouched.
std::optional<package::SecretKey> signingKey(const VerbContext& ctx, const Arguments& a, std::string& why) {
  if (auto file = a.value("--key")) return package::readSecretKey(*file, &why);
  // This has to come before the read below, which expects the key file to be in place.
  if (!board::ensureDevelopmentKey(ctx.root, why)) return std::nullopt;
  return package::readSecretKey(board::developmentKeyPath(ctx.root), &why);
}

// A card name of the root, or a folder path.
std::string cardFolder(const VerbContext& ctx, const std::string& nameOrPath) {
  // A name counts as a card only if its folder exists under cards; otherwise the text is used as a
  // path, relative to the current directory unless absolute.
  if (storage::isPlainCardName(nameOrPath) && fs::is_directory(fs::path(ctx.root) / "cards" / nameOrPath))
    return (fs::path(ctx.root) / "cards" / nameOrPath).string();
  return nameOrPath;
}

int keygen(const std::vector<std::string>& args) {
  // The caller has already dropped the word "keygen", so the one argument left is the file name.
  if (args.size() != 1) return kExitUsage;
  package::PublicKey pub;
  std::string why;
  if (!package::writeKeyPair(args[0], pub, &why)) return failed(why);
  std::printf("secret key %s, public key %s.pub: %s\n", args[0].c_str(), args[0].c_str(), package::toHex(pub).c_str());
  return kExitOk;
}

int sign(const VerbContext& ctx, const Arguments& a, const std::string& folder) {
  std::string why;
  auto key = signingKey(ctx, a, why);
  if (!key) return failed(why);
  auto files = package::signFolder(folder, *key, &why);
  if (!files) return failed(why);
  std::printf("%s: %zu files signed by %s\n", folder.c_str(), *files,
              package::toHex(package::publicKeyOf(*key)).c_str());
  return kExitOk;
}

// Replaces the card's folder with a copy of the --from folder and signs the copy, so the source
// gets no signature.
int make(const VerbContext& ctx, const Arguments& a) {
  auto from = a.value("--from");
  if (a.positional().size() != 2 || !from) return kExitUsage;
  const std::string& name = a.positional()[1];
  // The name has to be checked before it becomes part of a path, because the folder at that path
  // is deleted below.
  if (!storage::isPlainCardName(name)) return failed("\"" + name + "\" is not a card name");
  fs::path card = fs::path(ctx.root) / "cards" / name;
  std::error_code ec;
  // When --from is the card's own folder, by whatever spelling or link, it is signed in place: the
  // removal below would delete the source. If the card does not exist yet, the comparison gives
  // false and the copy goes on.
  if (fs::equivalent(*from, card, ec)) return sign(ctx, a, card.string());
  // Files left from an earlier card would otherwise stay beside the copied ones and be signed with
  // them.
  fs::remove_all(card, ec);
  fs::create_directories(card, ec);
  // Links are copied as links, so that signing refuses them as the unit would.
  fs::copy(*from, card, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
  if (ec) return failed("cannot copy " + *from + " to " + card.string() + ": " + ec.message());
  return sign(ctx, a, card.string());
}

int check(const VerbContext& ctx, const Arguments& a) {
  if (a.positional().size() != 2) return kExitUsage;
  std::string folder = cardFolder(ctx, a.positional()[1]);
  std::string keyFile = a.value("--pub").value_or(ctx.root + "/Windows/update_key.pub");
  std::string why;
  auto key = package::readPublicKey(keyFile, &why);
  if (!key) return failed(why);
  // A refusal is the answer to the question asked, so it goes to stdout, while an unreadable key
  // is an error on stderr. Both give the same exit code.
  if (!package::checkFolder(folder, *key, &why)) {
    std::printf("%s: refused: %s\n", folder.c_str(), why.c_str());
    return kExitFailed;
  }
  std::printf("%s: signature and every file verified\n", folder.c_str());
  return kExitOk;
}

int osImage(const VerbContext& ctx, const Arguments& a) {
  auto version = a.value("--version");
  unsigned major = 0, minor = 0;
  char end = 0;
  // The trailing %c catches leftover text: "1.2" converts two items and passes, "1.2x" converts
  // three and "1" only one. The limit of 255 makes the casts to uint8_t below lossless.
  if (a.positional().size() != 2 || !version || std::sscanf(version->c_str(), "%u.%u%c", &major, &minor, &end) != 2 ||
      major > 255 || minor > 255)
    return kExitUsage;
  std::string payload = "zel operating-system image " + *version + "\n";
  // Without --payload the image carries the short text above, which names the version.
  if (auto file = a.value("--payload")) {
    std::ifstream in(*file, std::ios::binary);
    if (!in) return failed("cannot read " + *file);
    std::stringstream s;
    s << in.rdbuf();
    payload = s.str();
  }
  std::string why;
  auto key = signingKey(ctx, a, why);
  if (!key) return failed(why);
  auto image = package::makeOsImage(static_cast<uint8_t>(major), static_cast<uint8_t>(minor), payload, *key);
  std::ofstream out(a.positional()[1], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  // Closing flushes the buffered bytes, so the test that follows also catches a write that fails
  // only at the end, as on a full disk.
  out.close();
  if (!out) return failed("cannot write " + a.positional()[1]);
  std::printf("%s: OS image %02u.%02u, %zu payload bytes\n", a.positional()[1].c_str(), major, minor, payload.size());
  return kExitOk;
}

int runPackage(VerbContext& ctx) {
  Arguments a;
  if (!a.parse(ctx.args, {}, {"--key", "--pub", "--from", "--version", "--payload"}) || a.positional().empty())
    return kExitUsage;
  const std::string& what = a.positional()[0];
  if (what == "keygen") return keygen({a.positional().begin() + 1, a.positional().end()});
  if (what == "make") return make(ctx, a);
  // The operand is counted here because sign takes a finished folder path, which make also hands
  // it.
  if (what == "sign" && a.positional().size() == 2) return sign(ctx, a, cardFolder(ctx, a.positional()[1]));
  if (what == "check") return check(ctx, a);
  if (what == "os-image") return osImage(ctx, a);
  return kExitUsage;
}

}  // namespace

ZEL_VERB(package,
         "zel package [--root DIR] keygen FILE | make NAME --from DIR [--key FILE] | sign NAME|DIR [--key FILE] | "
         "check NAME|DIR [--pub FILE] | os-image FILE --version MM.mm [--payload FILE] [--key FILE]",
         runPackage);

}  // namespace zel::cli

// An open file: the object behind a CreateFile handle.
#pragma once
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "base/local_handle.h"
#include "cepath/unique_fd.h"
#include "storage/card_slot.h"

namespace ce {

// A file opened on the card is tied to that insertion of it.
struct CardHold {
  std::string root;  // the device root
  zel::storage::CardInsertion insertion;
};

class FileObject : public LocalObject {
 public:
  // `flashRoot` is the device root when the file lives in the flash store (its
  // growth is accounted there), empty for a card.
  FileObject(UniqueFd fd, UniqueFd shareFd, DWORD access, std::string flashRoot,
             std::optional<CardHold> card = std::nullopt);

  BOOL read(void* buffer, DWORD size, DWORD* done) override;
  BOOL write(const void* buffer, DWORD size, DWORD* done) override;
  BOOL close() override;

  DWORD seek(LONG distance, PLONG distanceHigh, DWORD method);
  BOOL size(uint64_t& bytes);
  BOOL setEnd();
  BOOL flush();
  BOOL times(LPFILETIME creation, LPFILETIME access, LPFILETIME write);

 private:
  std::mutex lock_;  // one position per handle, as the threads sharing it expect
  UniqueFd fd_;
  UniqueFd shareFd_;  // carries the share-mode marks when fd_ cannot (write-only)
  DWORD access_;
  std::string flashRoot_;
  std::optional<CardHold> card_;

  // False (the error set) once the card the file is on was removed: as on a device,
  // its handles stay open but nothing more is read from or written to them.
  bool mediumPresent();
};

}  // namespace ce

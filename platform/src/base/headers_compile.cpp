// Keeps the whole public surface compiling as one unit, and holds it to the
// protocol's numbers where the board reads or sends them: a reply's error becomes the
// last error as it stands, and the board's wait results, queue flags, messages,
// styles and box answers are the API's.
#include "ce/ce.h"
#include "proto/core_values.h"
#include "proto/errors.h"
#include "proto/window_values.h"

namespace proto = zel::proto;
namespace core = zel::proto::core;
namespace window = zel::proto::window;

// ask() passes a reply's error to SetLastError without translating it, so a differing number would
// surface as another error. A code added to the protocol needs its own line here, since nothing
// reports one left out.
static_assert(ERROR_INVALID_FUNCTION == proto::kErrorInvalidFunction);
static_assert(ERROR_FILE_NOT_FOUND == proto::kErrorFileNotFound);
static_assert(ERROR_PATH_NOT_FOUND == proto::kErrorPathNotFound);
static_assert(ERROR_ACCESS_DENIED == proto::kErrorAccessDenied);
static_assert(ERROR_INVALID_HANDLE == proto::kErrorInvalidHandle);
static_assert(ERROR_NOT_READY == proto::kErrorNotReady);
static_assert(ERROR_NOT_SUPPORTED == proto::kErrorNotSupported);
static_assert(ERROR_INVALID_PARAMETER == proto::kErrorInvalidParameter);
static_assert(ERROR_INSUFFICIENT_BUFFER == proto::kErrorInsufficientBuffer);
static_assert(ERROR_INVALID_NAME == proto::kErrorInvalidName);
static_assert(ERROR_BAD_EXE_FORMAT == proto::kErrorBadExeFormat);
static_assert(ERROR_FILENAME_EXCED_RANGE == proto::kErrorFilenameExcedRange);
static_assert(ERROR_PIPE_NOT_CONNECTED == proto::kErrorPipeNotConnected);
static_assert(ERROR_NOT_OWNER == proto::kErrorNotOwner);
static_assert(ERROR_INVALID_WINDOW_HANDLE == proto::kErrorInvalidWindowHandle);
static_assert(ERROR_TIMEOUT == proto::kErrorTimeout);

// WAIT_OBJECT_0 and WAIT_ABANDONED_0 are bases: a wait on several objects adds the index, so the
// third one signalled gives WAIT_OBJECT_0 + 2.
static_assert(WAIT_OBJECT_0 == core::kWaitObject0);
static_assert(WAIT_ABANDONED_0 == core::kWaitAbandoned0);
static_assert(WAIT_TIMEOUT == core::kWaitTimeout);
// pumpEvents() compares its timeout with INFINITE to wait without a deadline.
static_assert(INFINITE == core::kInfinite);
static_assert(MSGQUEUE_MSGALERT == core::kQueueAlert);
static_assert(MSGQUEUE_ALLOW_BROKEN == core::kQueueAllowBroken);
// Shares its range with exit codes: a differing number would make a running process look finished.
static_assert(STILL_ACTIVE == core::kStillActive);

// WM_ACTIVATE carries the WA_ values in wParam and mouse messages carry MK_LBUTTON there, so
// matching message numbers alone would not be enough.
static_assert(WM_ACTIVATE == window::kWmActivate);
static_assert(WM_KEYDOWN == window::kWmKeyDown);
static_assert(WM_KEYUP == window::kWmKeyUp);
static_assert(WM_MOUSEMOVE == window::kWmMouseMove);
static_assert(WM_LBUTTONDOWN == window::kWmLButtonDown);
static_assert(WM_LBUTTONUP == window::kWmLButtonUp);
static_assert(MK_LBUTTON == window::kMkLButton);
static_assert(WA_INACTIVE == window::kWaInactive);
static_assert(WA_ACTIVE == window::kWaActive);

// Styles are bits combined in one word; a mismatch would switch on some other style.
static_assert(WS_CHILD == window::kStyleChild);
static_assert(WS_VISIBLE == window::kStyleVisible);
static_assert(WS_EX_TOPMOST == window::kExStyleTopmost);
static_assert(WS_EX_NOACTIVATE == window::kExStyleNoActivate);

// MB_YESNO goes in with the request, while the ID values are what callers compare the result with.
static_assert(MB_YESNO == window::kBoxYesNo);
static_assert(IDOK == window::kBoxIdOk);
static_assert(IDYES == window::kBoxIdYes);

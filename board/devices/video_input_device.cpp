/*
 * Answers the control calls of the video input: starting, stopping and suspending the picture, and
 * reading, setting, resetting and applying five picture values. A start takes two calls in order,
 * with armed_ linking the first to the second. Set and reset change only values_; the apply call
 * copies them to state_.applied, which the changed callback receives as part of the state.
 */
#include "devices/video_input_device.h"

namespace zel::devices {

namespace {
constexpr size_t kValueIn = 2;
constexpr size_t kValuesOut = 5;
constexpr size_t kSetOut = 2;
constexpr size_t kApplyOut = 4;

// The index in PictureValues a set code changes, or -1.
int setIndex(uint32_t code) {
  switch (code) {
    case video_code::kSetBrightness:
      return 0;
    case video_code::kSetContrast:
      return 1;
    case video_code::kSetSharpness:
      return 2;
    case video_code::kSetHue:
      return 3;
    case video_code::kSetSaturation:
      return 4;
    default:
      return -1;
  }
}
}  // namespace

VideoInputDevice::VideoInputDevice(PictureValues values, std::function<void(const VideoState&)> changed)
    : values_(values), changed_(std::move(changed)) {
  state_.applied = values_;
}

void VideoInputDevice::publish() {
  if (changed_) changed_(state_);
}

ControlResult VideoInputDevice::control(uint32_t code, const ControlBuffers& buffers) {
  using namespace video_code;
  // The observer sees the call before any check, so refused and unknown codes reach it too.
  if (observer_) observer_(code, buffers.in);
  switch (code) {
    case kStartFirst:
    case kStartSecond:
    case kStop:
    case kSuspend:
    case kResume: {
      if (!buffers.none()) return ControlResult::invalid();
      if (code == kStartFirst) {
        armed_ = true;
        return ControlResult::ok();
      }
      if (code == kStartSecond) {
        if (!armed_) return {proto::kErrorNotReady, {}};
        // Spent by one start: another kStartSecond without a new kStartFirst is refused as not
        // ready.
        armed_ = false;
        state_.running = true;
        state_.suspended = false;
      } else if (code == kStop) {
        armed_ = false;
        state_.running = false;
      } else {
        state_.suspended = code == kSuspend;
      }
      publish();
      return ControlResult::ok();
    }
    case kRead:
    case kReset: {
      if (!buffers.sizes(kValueIn, kValuesOut)) return ControlResult::invalid();
      if (code == kReset) values_.fill(kNeutralPictureValue);
      return ControlResult::ok({values_.begin(), values_.end()});
    }
    case kApply: {
      if (!buffers.sizes(kValueIn, kApplyOut)) return ControlResult::invalid();
      state_.applied = values_;
      publish();
      return ControlResult::ok({buffers.in[0], 0, 0, 0});
    }
    default:
      break;
  }
  int index = setIndex(code);
  if (index < 0 || !buffers.sizes(kValueIn, kSetOut) || buffers.in[0] > kMaxPictureValue)
    return ControlResult::invalid();
  // The reply pairs the new value with the one it replaced: setting 14 over 7 answers 0E 07.
  uint8_t old = values_[static_cast<size_t>(index)];
  values_[static_cast<size_t>(index)] = buffers.in[0];
  return ControlResult::ok({buffers.in[0], old});
}

void VideoInputDevice::closed() {
  // The base call comes first so that handles() no longer counts this handle. The picture stops
  // only with the last one.
  BoardDevice::closed();
  if (handles() == 0 && state_.running) {
    state_.running = false;
    armed_ = false;
    publish();
  }
}

}  // namespace zel::devices

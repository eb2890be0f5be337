#pragma once
// The few hidapi calls the link makes, as a table so that tests can put a fake
// device behind them. Private to the link: headers the layers above include only
// declare HidApi.
#include <hidapi.h>

#include <cstddef>

namespace vemora {

struct HidApi {
  int (*init)();
  hid_device_info* (*enumerate)(unsigned short vendorId, unsigned short productId);
  void (*freeEnumeration)(hid_device_info* devices);
  hid_device* (*openPath)(const char* path);
  void (*close)(hid_device* device);
  int (*write)(hid_device* device, const unsigned char* data, std::size_t length);
  int (*readTimeout)(hid_device* device, unsigned char* data, std::size_t length, int milliseconds);
  // Last error text for a device, or of the library for nullptr; may be nullptr.
  const wchar_t* (*error)(hid_device* device);
};

// The table of the real library.
const HidApi& RealHidApi();

}  // namespace vemora

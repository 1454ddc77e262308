// The controls' names for assistive technology, as the Linux panel gives them: a control
// without a caption of its own, or whose caption says what it does only by where it stands,
// is named through the system's property service. Where the service is missing or refuses
// (Wine's is a stub), the controls keep the names the system reads from their captions. The
// same service tells whether the dialog is busy waiting on the unit.
#include <windows.h>
// The service's identifiers are defined here, not taken from a library.
#include <initguid.h>
// After them.
#include <oleacc.h>

#include <string>

#include "base/win32_text.h"
#include "ui/dialog_template.h"
#include "ui/led_slots.h"
#include "ui/win32/panel_window.h"

namespace orvane {

namespace {

std::string LedName(const LedSlot& slot) {
  std::string name(slot.row);
  if (!slot.column.empty()) name += ' ' + std::string(slot.column);
  return name;
}

}  // namespace

class PanelWindow::PropertyService {
 public:
  PropertyService() {
    initialised_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IAccPropServices, reinterpret_cast<void**>(&service_)))) {
      service_ = nullptr;
    }
  }
  ~PropertyService() {
    if (service_ != nullptr) service_->Release();
    if (initialised_) CoUninitialize();
  }
  PropertyService(const PropertyService&) = delete;
  PropertyService& operator=(const PropertyService&) = delete;

  void Name(HWND control, const std::string& name) {
    if (service_ == nullptr || control == nullptr) return;
    service_->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                             PROPID_ACC_NAME, Widen(name).c_str());
  }

  void SetBusy(HWND dialog, bool busy) {
    if (service_ == nullptr) return;
    if (busy) {
      VARIANT state;
      VariantInit(&state);
      state.vt = VT_I4;
      state.lVal = STATE_SYSTEM_BUSY;
      service_->SetHwndProp(dialog, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                            PROPID_ACC_STATE, state);
    } else {
      MSAAPROPID property = PROPID_ACC_STATE;
      service_->ClearHwndProps(dialog, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &property,
                               1);
    }
    NotifyWinEvent(EVENT_OBJECT_STATECHANGE, dialog, OBJID_CLIENT, CHILDID_SELF);
  }

 private:
  bool initialised_ = false;
  IAccPropServices* service_ = nullptr;
};

void PanelWindow::PropertyServiceEnd::operator()(PropertyService* service) const { delete service; }

void PanelWindow::NameControls() {
  properties_.reset(new PropertyService);
  PropertyService& service = *properties_;
  for (const ControlTemplate& control : MainDialogTemplate().controls) {
    if (control.id == kUnnumbered || control.kind == ControlKind::kLed) continue;
    const std::string_view name = AccessibleName(control);
    if (name != control.caption) service.Name(Item(control.id), std::string(name));
  }
  for (const LedSlot& slot : kLedSlots) service.Name(Item(slot.control), LedName(slot));
}

// A screen reader names the control that keeps the focus, as on Linux.
void PanelWindow::NameFocusHolder(int id) {
  if (!properties_) return;
  for (const ControlTemplate& control : MainDialogTemplate().controls) {
    if (control.id == id) {
      properties_->Name(focus_holder_.Window(), std::string(AccessibleName(control)));
      return;
    }
  }
}

void PanelWindow::AnnounceBusy(bool busy) {
  if (properties_) properties_->SetBusy(dialog_, busy);
}

}  // namespace orvane

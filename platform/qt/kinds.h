// The adapters of the class library's own control kinds, one file each.
// RegisterStandardAdapters (registry.cpp) registers them, bases first.
#pragma once

namespace nuvrel::qt {

void RegisterPanelAdapters();  // any control, windowed controls, panels
void RegisterFormAdapter();
void RegisterGroupBoxAdapter();
void RegisterScrollBoxAdapter();
void RegisterPageControlAdapters();
void RegisterLabelAdapter();
void RegisterBevelAdapter();
void RegisterShapeAdapter();
void RegisterImageAdapter();
void RegisterSpeedButtonAdapter();
void RegisterButtonAdapters();  // push buttons, check boxes, radio buttons
void RegisterEditAdapter();
void RegisterComboBoxAdapter();
void RegisterTrackBarAdapter();
void RegisterProgressBarAdapter();

}  // namespace nuvrel::qt

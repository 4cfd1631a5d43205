#pragma once

// Whether a record is being edited, shared by the screens, the record editor and the record
// source. The numbers are the ones screens report to the opener and to the floor plan
// (0 idle, 1 adding, 2 modifying).
enum class EditState { Idle = 0, Adding = 1, Modifying = 2 };

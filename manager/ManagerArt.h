#pragma once

#include <QIcon>

// The manager window's own pictures, painted so they stay sharp at any screen scale.
namespace managerart {

// Command buttons: 1010 two overlapping documents (move), 1009 a red cross (delete on the instrument),
// 1001 a serial connector (port settings).
QIcon moveIcon();
QIcon deleteIcon();
QIcon portSettingsIcon();

// The instrument tree's three images, 20 x 16: a serial plug with its cable (port nodes), a yellow folder
// ("JOB" and the job lists), a blue page of text (the point-kind nodes).
enum class TreeImage { SerialPlug = 0, Folder = 1, Page = 2 };
QIcon treeIcon(TreeImage image);
inline constexpr QSize treeImageSize{20, 16};

} // namespace managerart

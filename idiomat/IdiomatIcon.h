#pragma once

#include <QIcon>

// idiomat's own icon: a speech bubble with "A" and "文".
QIcon idiomatIcon();

/*
 * host() asserts that a host is attached; detach clears it only when the given host is the
 * attached one.
 */
#include "TransferSession.h"

#include <QtGlobal>

TransferSession::~TransferSession() = default;

TransferHost& TransferSession::host() const {
    Q_ASSERT(m_host);
    return *m_host;
}

void TransferSession::detach(const TransferHost* host) {
    if (m_host == host)
        m_host = nullptr;
}

// The partners layer at program start: the network library is made ready
// and the services that the layers below call through their ports are
// filled in.
#pragma once

namespace qir {

void InstallPartners();

}  // namespace qir

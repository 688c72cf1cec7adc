#pragma once
// The game servers to choose from (Server) and the resource and data-version information that
// comes with the list (GXSystem).

#include "Model/ModelProperty.h"
#include "engine/base/Array.h"
#include "engine/base/Values.h"

class Server : public engine::Ref {
    GX_RECORD(Server)

    GX_PROPERTY_RETAIN(engine::String, Host)  // host (and port): GXUser's HostName once chosen
    GX_PROPERTY_RETAIN(engine::String, ServerId)
    GX_PROPERTY_RETAIN(engine::String, Name)
    GX_PROPERTY(int, Status)
};

class GXSystem : public engine::Ref {
    GX_RECORD(GXSystem)

    GX_PROPERTY(int, dataVersion)
    GX_PROPERTY(int, resourceType)  // never sent; stays 0
    GX_PROPERTY_RETAIN(engine::String, resource_Msg)
    GX_PROPERTY_RETAIN(engine::Array, resourcePackage)  // of engine::String: package names
    GX_PROPERTY_RETAIN(engine::String, resourceUrl)
};

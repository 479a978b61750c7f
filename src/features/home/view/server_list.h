/// The servers to choose from, the automatic choice first, and the button that fetches them again.
#pragma once

#include "core/widget/view.h"
#include "features/server/model/server_entity.h"

namespace zz {

class ServerList final : public ui::View {
public:
    ui::Node build() override;

private:
    ui::Node body();
    ui::Node rows(const QList<ServerEntity>& servers);
};

class RefreshServersButton final : public ui::View {
public:
    ui::Node build() override;

private:
    Task<> refresh();

    ui::State<bool> refreshing_{this};
};

} // namespace zz

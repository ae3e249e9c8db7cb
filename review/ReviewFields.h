// How the review requester's own fields are shown by `dump`: the review client by its name, the
// review information by its token. Both come from the store's service, never from screen files.
#pragma once

#include "platform/engine/FieldCodec.h"
#include "platform/services/ReviewRequest.h"
#include "platform/services/ReviewService.h"

#include <optional>

namespace tt {

template <>
struct FieldCodec<ReviewService*> {
    static nlohmann::json Save(const ReviewService* client)
    {
        return client ? nlohmann::json(client->Name()) : nlohmann::json(nullptr);
    }
    static void Load(const nlohmann::json&, ReviewService*&, LoadContext& context)
    {
        context.Fail("set by the requester, not by screen files");
    }
};

template <>
struct FieldCodec<std::optional<ReviewInfo>> {
    static nlohmann::json Save(const std::optional<ReviewInfo>& info)
    {
        return info ? nlohmann::json(info->token) : nlohmann::json(nullptr);
    }
    static void Load(const nlohmann::json&, std::optional<ReviewInfo>&, LoadContext& context)
    {
        context.Fail("set by the requester, not by screen files");
    }
};

}  // namespace tt

// Material slots and per-renderer instances.
#include "platform/render/renderer.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/render/mesh_renderer.h"
#include "support/engine_fixture.h"

namespace {

using namespace platform;

// Pins down when a renderer shares a material and when it owns a copy. Slots hold shared materials
// until GetMaterial or GetMaterials is called, which copies them and stores the copies back in the
// slots, so later calls return the same instances. Assigning a shared material again undoes this
// for its slot. The last two tests turn to the materials themselves: property storage, shader
// fallback and render queues.
class RendererTest : public testsupport::EngineTest {
protected:
    MeshRenderer* Make() { return Node::Create("Model")->AddComponent<MeshRenderer>(); }
};

TEST_F(RendererTest, OwnMaterialIsACopyMadeOnceAndLeavesTheSharedOneAlone) {
    auto shared = Material::Create("Atelier/Lit", Color(1, 0, 0, 1));
    MeshRenderer* a = Make();
    MeshRenderer* b = Make();
    a->SetSharedMaterial(shared);
    b->SetSharedMaterial(shared);

    MaterialPtr own = a->GetMaterial();
    ASSERT_NE(own, shared);
    EXPECT_EQ(a->GetMaterial(), own);     // the same instance on every access
    EXPECT_EQ(a->SharedMaterial(), own);  // and it now sits in the slot
    // Recolours the copy only after it sits in the slot, so the next checks show that neither the
    // shared material nor the other renderer follows the change.
    own->SetColor(Color(0, 1, 0, 1));
    EXPECT_EQ(shared->GetColor(), Color(1, 0, 0, 1));
    EXPECT_EQ(b->SharedMaterial(), shared);
    // The copy has its own properties but points at the same shader object.
    EXPECT_EQ(own->shader, shared->shader);
}

TEST_F(RendererTest, SlotsInstanceOneByOneAndReplacingASlotSharesAgain) {
    auto m0 = Material::Create("Atelier/Lit");
    auto m1 = Material::Create("Atelier/Unlit");
    MeshRenderer* r = Make();
    r->SetSharedMaterials({m0, m1});
    auto own = r->GetMaterials();
    ASSERT_EQ(own.size(), 2u);
    EXPECT_NE(own[0], m0);
    EXPECT_NE(own[1], m1);
    // Compares the pointers slot by slot, so a second call that copied again would fail here.
    EXPECT_EQ(r->GetMaterials(), own);

    // Putting a shared material back into slot 0 makes the next access copy it again.
    r->SetSharedMaterial(m0);
    EXPECT_EQ(r->SharedMaterials()[0], m0);
    EXPECT_NE(r->GetMaterial(), m0);
    // Instancing is tracked per slot: replacing slot 0 leaves the copy made earlier in slot 1.
    EXPECT_EQ(r->SharedMaterials()[1], own[1]);

    // SetMaterials hands the renderer materials it treats as its own.
    auto mine = Material::Create("Atelier/Lit");
    r->SetMaterials({mine});
    // The same pointer comes back, where a material set through SetSharedMaterial would have been
    // copied on this access.
    EXPECT_EQ(r->GetMaterial(), mine);
}

TEST_F(RendererTest, EmptyRendererHasNoMaterial) {
    MeshRenderer* r = Make();
    EXPECT_EQ(r->GetMaterial(), nullptr);
    EXPECT_TRUE(r->GetMaterials().empty());
    // A slot that exists but holds null must give null as well, with no attempt to copy it.
    r->SetSharedMaterials({nullptr});
    EXPECT_EQ(r->GetMaterial(), nullptr);
}

TEST_F(RendererTest, MaterialPropertiesReadBackWithTheirDefaults) {
    Material m(Shader::Find("Atelier/Lit"));
    EXPECT_EQ(m.GetFloat("_Missing"), 0);
    // A missing colour reads as white, not black, while a missing float reads as 0.
    EXPECT_EQ(m.GetColor("_Missing"), Color::White());
    EXPECT_EQ(m.GetTexture("_MainTex"), nullptr);
    m.SetFloat("_Wrap", 0.25f);
    m.SetVector("_BrushUVRect", Vec4(0.475f, 0.4875f, 0.05f, 0.025f));
    m.SetColor("_BrushColor", Color(0.1f, 0.2f, 0.3f, 0.4f));
    // Mat4(2) has twos on its diagonal, so the check below can't pass on an identity matrix.
    m.SetMatrix("_PMatrix", Mat4(2));
    auto rt = std::make_shared<RenderTexture>(4, 4);
    m.SetTexture("_PaintTex", rt);
    EXPECT_EQ(m.GetFloat("_Wrap"), 0.25f);
    EXPECT_EQ(m.GetVector("_BrushUVRect"), Vec4(0.475f, 0.4875f, 0.05f, 0.025f));
    // Stored with SetColor and read with GetVector: r, g, b, a arrive as x, y, z, w.
    EXPECT_EQ(m.GetVector("_BrushColor"), Vec4(0.1f, 0.2f, 0.3f, 0.4f));  // colours read as vectors
    EXPECT_EQ(m.GetMatrix("_PMatrix"), Mat4(2));
    EXPECT_EQ(m.GetRenderTexture("_PaintTex"), rt);
    EXPECT_EQ(m.GetTexture("_PaintTex"), nullptr);  // a render texture is not a CPU texture
    m.ClearProperty("_Wrap");
    EXPECT_FALSE(m.HasProperty("_Wrap"));
}

TEST_F(RendererTest, UnknownShaderNameLogsAndFallsBackToLit) {
    ScopedLogCapture log;
    auto m = Material::Create("No/Such");
    ASSERT_TRUE(m->shader);
    EXPECT_EQ(m->shader->Name(), "Atelier/Lit");
    EXPECT_TRUE(log.Contains("No/Such"));
    // The fallback shader has a pass 0 but no pass 3, and SetPass reports a bad index by returning
    // false.
    EXPECT_FALSE(m->SetPass(3));
    EXPECT_TRUE(m->SetPass(0));
    EXPECT_EQ(Shader::Find("Atelier/Transparent")->renderQueue, Shader::kQueueTransparent);
    // The queue follows the shader in use, so the material that fell back to Lit lands in the
    // opaque queue.
    EXPECT_EQ(m->RenderQueue(), Shader::kQueueOpaque);
}

}  // namespace

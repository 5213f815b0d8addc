// The world's drawing: terrain sections in view, the background layer, shots, enemies, explosions, ship.
#include <GL/glew.h>

#include <algorithm>

#include "base/ShellState.h"
#include "enemies/Enemy.h"
#include "enemies/Explosion.h"
#include "player/Bullet.h"
#include "player/Player.h"
#include "world/Camera.h"
#include "world/SceneManager.h"
#include "world/SceneSection.h"

static void SetTerrainArrays(bool enable)
{
    const auto set = enable ? glEnableClientState : glDisableClientState;
    set(GL_VERTEX_ARRAY);
    set(GL_NORMAL_ARRAY);
    glClientActiveTextureARB(GL_TEXTURE0_ARB);
    set(GL_TEXTURE_COORD_ARRAY);
    glClientActiveTextureARB(GL_TEXTURE1_ARB);
    set(GL_TEXTURE_COORD_ARRAY);
    glClientActiveTextureARB(GL_TEXTURE0_ARB);
}

void SceneManager::Draw()
{
    const Camera& camera = Camera::Instance();

    glEnable(GL_LIGHTING);
    glDisable(GL_BLEND);
    SetTerrainArrays(true);
    // A program that did not link leaves the fixed-function terrain.
    if (bShadersActive && terrainProgramLinked) {
        glUseProgramObjectARB(terrainProgram);
        if (terrainProgram) {
            glUniform1iARB(glGetUniformLocationARB(terrainProgram, "texture1"), 0);
            glUniform1iARB(glGetUniformLocationARB(terrainProgram, "texture2"), 1);
        }
    }

    // Sections the camera has left are released once their mesh lives on the GPU; one that has not been
    // uploaded yet lies ahead and stays.
    SceneSection** link = &sections;
    while (SceneSection* section = *link) {
        if (camera.IsBoxVisible(section->GetBoundsMin(), section->GetBoundsMax())) {
            // Only the bands in view: the rest of the mesh would make no pixel but still cost its
            // vertices. The section draws (and uploads) even when none of its bands is seen.
            int firstBand = section->BandCount();
            int lastBand = -1;
            for (int band = 0; band < section->BandCount(); ++band) {
                Point low, high;
                section->GetBandBounds(band, low, high);
                if (camera.IsBoxVisible(low, high)) {
                    firstBand = std::min(firstBand, band);
                    lastBand = band;
                }
            }
            section->Draw(firstBand, lastBand);
            link = &section->next;
        } else if (section->IsUploaded()) {
            *link = section->next;
            delete section;
        } else {
            link = &section->next;
        }
    }

    // The ground is the frame's heaviest part: hand it to the renderer now, so that a driver that
    // draws on threads of its own works on it while the rest of the scene is still being sent.
    glFlush();
    if (bShadersActive) glUseProgramObjectARB(0);
    SetTerrainArrays(false);
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);

    // The water and mist far below follow the camera and drift against the ship by a quarter of its
    // movement; the ground hides them wherever it lies above z = -45.
    const float px = player ? player->position.x : 0.0f;
    const float py = player ? player->position.y : 0.0f;
    const float scroll = camera.scroll;
    glPushMatrix();
    glTranslatef(-66.0f - 0.25f * px, (scroll - 64.0f) - 0.25f * (py - scroll), 0.0f);
    glBindTexture(GL_TEXTURE_2D, backgroundTexture);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(0.0f, 0.0f, -45.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(138.0f, 0.0f, -45.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(138.0f, float(backgroundLength), -45.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(0.0f, float(backgroundLength), -45.0f);
    glEnd();
    glPopMatrix();

    Bullet::DrawAll(playerShots);
    Bullet::DrawAll(enemyShots);
    for (size_t i = 0; i < enemies.size(); ++i) enemies[i]->Draw();
    for (size_t i = 0; i < explosions.size(); ++i) explosions[i]->Draw();
    if (player) player->Draw();
}

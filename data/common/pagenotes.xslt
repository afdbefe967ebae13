<?xml version="1.0" encoding="UTF-8"?>
<!--
  The frame of every page the lesson constructor's chapter view shows: the
  text column ("contentCol") and the notes column ("notesCol") inside the
  DIV "mainContent", the notes palette ("note_exlam", "note_quest"), their
  drag images ("note_exlam_move", "note_quest_move") and the description
  editor ("noteDescriptionReserved" with the TEXTAREA "noteEditReserved").
  Elements that may take a note carry notes="true". Also the script of the
  worked solutions: showhide(id) opens a hidden step and hides the link
  that opened it (the link's id is the step's id and "_link").
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">

  <xsl:template name="page-head">
    <style type="text/css">
      body { font-family: "Liberation Serif", "Times New Roman", serif; font-size: 14pt; margin: 0; color: black; background: white; }
      #mainContent { position: relative; }
      table.page { width: 100%; height: 100vh; border-collapse: collapse; }
      #contentCol { vertical-align: top; padding: .6em 1.2em 2em 1.4em; line-height: 1.7; }
      #notesCol { position: relative; vertical-align: top; width: 44px; background: #ECE9FC; border-left: 1px solid #c8c4e8; }
      .palette { position: fixed; top: 4px; right: 6px; z-index: 5; background: #ECE9FC; border: 1px solid #b9b4dc; padding: 2px; }
      .palette img { display: block; width: 24px; height: 24px; margin: 2px; cursor: pointer; }
      .note-move { display: none; position: absolute; width: 24px; height: 24px; z-index: 6; }
      #noteDescriptionReserved { display: none; position: absolute; z-index: 7; background: #fffbe0; border: 1px solid #a09060; padding: 3px; }
      #noteEditReserved { font-family: "Liberation Sans", Arial, sans-serif; font-size: 10pt; }
      a.step-link { font-size: 11pt; }
      /* On paper the page only: no notes column, palette, notes or editor. */
      @media print {
        #notesCol, .palette, .note-move, #noteDescriptionReserved { display: none; }
        table.page { height: auto; }
      }
    </style>
    <script type="text/javascript"><![CDATA[
      function showhide(id) {
        var step = document.getElementById(id);
        if (!step)
          return;
        var open = step.style.display == 'none';
        step.style.display = open ? '' : 'none';
        var link = document.getElementById(id + '_link');
        if (link)
          link.style.display = open ? 'none' : '';
      }
    ]]></script>
  </xsl:template>

  <xsl:template name="notes-page">
    <xsl:param name="content"/>
    <div id="mainContent">
      <table class="page">
        <tr>
          <td id="contentCol"><xsl:copy-of select="$content"/></td>
          <td id="notesCol">
            <div class="palette">
              <img id="note_exlam" data-picture="note_exlam.gif" alt="!" title="Примітка"/>
              <img id="note_quest" data-picture="note_quest.gif" alt="?" title="Запитання"/>
            </div>
          </td>
        </tr>
      </table>
      <img id="note_exlam_move" class="note-move" data-picture="note_exlam.gif" alt="!"/>
      <img id="note_quest_move" class="note-move" data-picture="note_quest.gif" alt="?"/>
      <div id="noteDescriptionReserved">
        <textarea id="noteEditReserved" name="noteEditReserved" rows="3" cols="26"></textarea>
      </div>
    </div>
    <!-- The palette's pictures lie in kernel/data/common of the install
         root, which the page's own address names. -->
    <script type="text/javascript"><![CDATA[
      (function () {
        var page = location.href.split('#')[0];
        var at = page.lastIndexOf('/modules/');
        if (at < 0)
          at = page.lastIndexOf('/users/teachers/');
        if (at < 0)
          return;
        var folder = page.substring(0, at + 1) + 'kernel/data/common/';
        var pictures = document.querySelectorAll('img[data-picture]');
        for (var i = 0; i != pictures.length; ++i)
          pictures[i].src = folder + pictures[i].getAttribute('data-picture');
      })();
    ]]></script>
  </xsl:template>
</xsl:stylesheet>

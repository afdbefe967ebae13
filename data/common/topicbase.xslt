<?xml version="1.0" encoding="UTF-8"?>
<!--
  The teacher's table of lessons (toc.xml of TOC, THEMEs with THEMES, and
  LESSONs with file, title, num) as a tree, each lesson a link that can
  also be opened for editing. The install root comes from the library list
  in kernel/temp, as on the library page.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:include href="tocbase.xslt"/>
  <xsl:output method="html" encoding="UTF-8" indent="no"/>

  <xsl:template match="/">
    <html>
      <head>
        <meta http-equiv="Content-Type" content="text/html; charset=UTF-8"/>
        <title>Уроки вчителя</title>
        <xsl:call-template name="toc-css"/>
      </head>
      <body>
        <xsl:variable name="root">
          <xsl:call-template name="install-root">
            <xsl:with-param name="libraries" select="document('../../temp/biblio.xml')/LIBRARIES"/>
          </xsl:call-template>
        </xsl:variable>
        <details class="library" open="open">
          <summary class="library-name" ctType="book">Уроки вчителя</summary>
          <xsl:call-template name="toc-tree">
            <xsl:with-param name="toc" select="/"/>
            <xsl:with-param name="root" select="string($root)"/>
            <xsl:with-param name="kind">lesson</xsl:with-param>
            <xsl:with-param name="deletable">true</xsl:with-param>
            <xsl:with-param name="lessons" select="true()"/>
          </xsl:call-template>
        </details>
      </body>
    </html>
  </xsl:template>
</xsl:stylesheet>
